#pragma once
// Which of a medium's files its image stores compressed. --compress: the
// menu program and the runtime's libraries, plugins and fonts, which only
// Linux runs or reads, and which Linux decompresses as it reads; the
// runtime's notes and licences stay plain (a person reads them on any
// system), as do the files the items start and what --add carries.
// --compress-all: every file.
#include <string>

#include "medium/IsoImageWriter.h"
#include "medium/MediumCommandLine.h"

namespace qv::medium {

CompressedFiles compressedFiles(Compression compression, const std::string& menuName);

}  // namespace qv::medium
