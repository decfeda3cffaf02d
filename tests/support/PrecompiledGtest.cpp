// The translation unit that the GoogleTest programs' precompiled header is
// made for; it holds nothing of its own.
