/*
 * Constructs the profile panel as a Panel named "Perfil".
 */
#include "scoring/Perfil.h"

namespace tavex {

Perfil::Perfil(QWidget &host, PubSub &shared) : Panel(host, shared, QStringLiteral("Perfil")) {}

} // namespace tavex
