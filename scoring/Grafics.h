#pragma once

#include "shell/Panel.h"

namespace tavex {

// The centile graph panel: where the case's score falls in its norm group.
class Grafics : public Panel {
    Q_OBJECT
public:
    Grafics(QWidget &host, PubSub &shared);
};

} // namespace tavex
