// The picture probe of "qvzinfo check", loaded only when a script names a
// picture: it decodes as the menu does, with Qt, so that listing, testing
// and extracting packages load no Qt at all.
#include <cstddef>
#include <cstdio>
#include <string>

#include "menu/gui/PictureLoader.h"

// 1 when the menu shows the picture; else 0 and why, cut to fit `why`.
extern "C" __attribute__((visibility("default"))) int qvzinfo_picture_problem(const char* path, char* why,
                                                                               size_t whySize) {
    std::string problem;
    const auto image = qv::menu::decodePicture(path, &problem);
    if (image && image->isNull()) problem = "it holds no pixels";
    if (problem.empty()) return 1;
    if (whySize > 0) std::snprintf(why, whySize, "%s", problem.c_str());
    return 0;
}
