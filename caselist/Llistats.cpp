/*
 * Constructs the case list panel, giving Panel the main window and the name "Llistats".
 */
#include "caselist/Llistats.h"

namespace tavex {

Llistats::Llistats(Principal &main) : Panel(main, QStringLiteral("Llistats")) {}

} // namespace tavex
