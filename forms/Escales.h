#pragma once

#include "shell/Panel.h"

namespace tavex {

// The answers panel: one answer line per scale.
class Escales : public Panel {
    Q_OBJECT
public:
    explicit Escales(Principal &main);
};

} // namespace tavex
