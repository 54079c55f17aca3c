#pragma once

#include "shell/Panel.h"

namespace tavex {

// The general data panel: a case's identification, resources and case
// management, also used to enter search criteria. Its tag is the mode marker.
class DGenerals : public Panel {
    Q_OBJECT
public:
    explicit DGenerals(Principal &main);
};

} // namespace tavex
