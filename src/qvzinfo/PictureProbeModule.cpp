// The picture probe of "qvzinfo check", loaded only when a script names a
// picture: it decodes as the menu does, with Qt, so that listing, testing
// and extracting packages load no Qt at all.
#include "menu/gui/PictureLoader.h"

extern "C" __attribute__((visibility("default"))) int qvzinfo_picture_decodes(const char* path) {
    const auto image = qv::menu::decodePicture(path);
    return image && !image->isNull() ? 1 : 0;
}
