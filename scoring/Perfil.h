#pragma once

#include "shell/Panel.h"

namespace tavex {

// The profile panel: prediction indexes and prognoses per exceptionality type.
class Perfil : public Panel {
    Q_OBJECT
public:
    Perfil(QWidget &host, PubSub &shared);
};

} // namespace tavex
