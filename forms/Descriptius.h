#pragma once

#include "shell/Panel.h"

namespace tavex {

// The descriptive data panel: the nineteen coded descriptive answers.
class Descriptius : public Panel {
    Q_OBJECT
public:
    explicit Descriptius(Principal &main);
};

} // namespace tavex
