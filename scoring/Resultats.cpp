#include "scoring/Resultats.h"

namespace tavex {

Resultats::Resultats(Principal &main) : Panel(main, QStringLiteral("Resultats")) {}

} // namespace tavex
