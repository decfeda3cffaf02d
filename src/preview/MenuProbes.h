#pragma once
// The checker's probes as the menu would meet the files: pictures through
// the menu's own picture decoding, music through the sound layer's readers
// (stream decoder, module renderer), programs as RUN starts them, texts in
// the fonts of the window's labels. A picture's decoding ends when stop asks.
#include "check/ScriptChecker.h"
#include "platform/StopToken.h"

namespace qv::preview {

check::CheckProbes menuProbes(StopToken stop = {});

}  // namespace qv::preview
