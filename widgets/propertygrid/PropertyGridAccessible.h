#pragma once
// What screen readers and desktop automation (AT-SPI) see of a property
// grid: a table of two columns, one line per shown row, the caption as the
// line's header cell and the value as the text the grid paints. A heading
// row is one header cell over both columns. The open editor lives in the
// viewport, the table's last child, named after its row's caption.

namespace widgets {

class PropertyGrid;

// Makes Qt's accessibility ask us for property grids (once per process).
void installPropertyGridAccessibility();

// Tells an accessibility client that the shown values may have changed.
void announcePropertyGridValues(PropertyGrid *grid);

}  // namespace widgets
