// What screen readers are told about the controls Tarvo paints itself: the
// effect tab strip (a page tab list with one page tab per effect, named by its
// caption) and the line list of the list effects (a list with one item per
// line, named by its text, the marked line selected). Qt's own controls speak
// for themselves once they have a name.
#pragma once

class QWidget;

namespace tarvo {

// Makes Qt ask Tarvo for the accessible interfaces of its painted controls.
// Called by those controls; the first call is the one that counts.
void installAccessibleInterfaces();

// Tells screen readers that `item` (a tab of the strip, a line of the list)
// has become the focused item of `control`.
void announceFocusedItem(QWidget *control, int item);

} // namespace tarvo
