/*
 * Constructs the answers panel; the Panel base gets main and "Escales", nothing more.
 */
#include "forms/Escales.h"

namespace tavex {

Escales::Escales(Principal &main) : Panel(main, QStringLiteral("Escales")) {}

} // namespace tavex
