#pragma once

#include "shell/Panel.h"

namespace tavex {

// The results panel: the case's scores and charts.
class Resultats : public Panel {
    Q_OBJECT
public:
    Resultats(QWidget &host, PubSub &shared);
};

} // namespace tavex
