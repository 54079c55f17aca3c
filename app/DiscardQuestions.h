#pragma once

class QWidget;

namespace tavex {

// The questions asked before unsaved entries of the case panels are lost;
// "No", the default, keeps them.
bool mayDiscardEntries(QWidget *parent);   // on "Cancel·la"
bool mayCloseWithEntries(QWidget *parent); // on closing the window

} // namespace tavex
