/*
 * Only builds the panel on its host under the name "Gràfics", adding nothing to Panel.
 */
#include "scoring/Grafics.h"

namespace tavex {

Grafics::Grafics(QWidget &host, PubSub &shared) : Panel(host, shared, QStringLiteral("Gràfics")) {}

} // namespace tavex
