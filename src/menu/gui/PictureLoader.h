#pragma once
// Loads a picture named by a script path, within the menu's picture bounds:
// the file's size and the header's pixels are judged before anything is
// decoded, and with a budget the picture must fit beside the others shown
// at once (counted in its place, by the pixels decoded). It is decoded to no
// more than is shown of it (see PictureFit), and read in pieces that look
// at the stop. An empty path gives an empty picture; a missing file, one
// that is no picture, one the bounds refuse or a read that was stopped
// gives nothing (a missing picture), and problem receives why.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>
#include <string>

#include "menu/PictureBounds.h"
#include "platform/StopToken.h"

namespace qv::menu {

// How much of a picture is ever seen, in its own pixels.
struct PictureFit {
    QSize clip;       // only this much from its top left (empty: all of it)
    QSize stretchTo;  // shown stretched to this size when larger (empty: as it is)
    QSize fitWithin;  // shown scaled down, keeping its shape, to fit (empty: as it is)

    static PictureFit clippedTo(QSize area) { return {area, {}, {}}; }
    static PictureFit stretchedTo(QSize box) { return {{}, box, {}}; }
    static PictureFit within(QSize box) { return {{}, {}, box}; }
};

struct PictureRequest {
    PictureBudget* budget = nullptr;
    int place = 0;
    PictureFit fit;
    StopToken stop;
};

std::optional<QPixmap> loadPicture(const std::string& path, const PictureRequest& request = {});
// The same decoding, without a window system (the checker, a worker thread).
std::optional<QImage> decodePicture(const std::string& path, std::string* problem = nullptr,
                                    const PictureRequest& request = {});

}  // namespace qv::menu
