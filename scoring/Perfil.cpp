#include "scoring/Perfil.h"

namespace tavex {

Perfil::Perfil(Principal &main) : Panel(main, QStringLiteral("Perfil")) {}

} // namespace tavex
