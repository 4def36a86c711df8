#pragma once

#include <QIcon>

namespace quillerby {

// The designer's toolbar icons, drawn in code so that they look alike at every size: "text", "picture",
// "line", "rectangle", "qrcode", "new", "open", "save", "saveAs", "undo", "redo", "cut", "copy", "paste",
// "delete", "alignLeft", "alignRight", "alignTop", "alignBottom", "alignHCenter", "alignVCenter",
// "sameWidth", "sameHeight", "sameSize", "grid", "snap", "preview", "page", "bandAdd", "bandRemove",
// "bandUp", "bandDown", "zoomIn", "zoomOut". An unknown name gives an empty icon.
QIcon designerIcon(const char* name);

} // namespace quillerby
