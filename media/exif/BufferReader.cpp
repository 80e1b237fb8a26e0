/*
 * Defines the interface's virtual destructor in one translation unit.
 */
#include "media/exif/BufferReader.h"

BufferReader::~BufferReader() = default;
