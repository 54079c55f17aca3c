/*
 * Constructs the descriptive data panel; the Panel base gets main and "Descriptius", nothing more.
 */
#include "forms/Descriptius.h"

namespace tavex {

Descriptius::Descriptius(Principal &main) : Panel(main, QStringLiteral("Descriptius")) {}

} // namespace tavex
