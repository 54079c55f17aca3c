#include "scoring/Grafics.h"

namespace tavex {

Grafics::Grafics(Principal &main) : Panel(main, QStringLiteral("Gràfics")) {}

} // namespace tavex
