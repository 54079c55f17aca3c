#include "forms/DGenerals.h"

namespace tavex {

DGenerals::DGenerals(Principal &main) : Panel(main, QStringLiteral("DGenerals")) {}

} // namespace tavex
