#include "scoring/Resultats.h"

namespace tavex {

// Constructs the results panel as a Panel named "Resultats".
Resultats::Resultats(QWidget &host, PubSub &shared) : Panel(host, shared, QStringLiteral("Resultats")) {}

} // namespace tavex
