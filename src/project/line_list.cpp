/*
 * A new line list starts with one default ListLine rather than none.
 */
#include "project/line_list.h"

namespace tarvo {

LineList::LineList() { m_lines.append(ListLine{}); }

} // namespace tarvo
