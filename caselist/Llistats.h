#pragma once

#include "shell/Panel.h"

namespace tavex {

// The case list panel: every stored case, from which one is opened.
class Llistats : public Panel {
    Q_OBJECT
public:
    explicit Llistats(Principal &main);
};

} // namespace tavex
