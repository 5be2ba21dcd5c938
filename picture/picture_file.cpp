/*
 * Turns picture files into image blocks and back. Loading reads the whole file, has its bytes
 * checked against the block's capacity, and copies the data once the check returns an empty
 * string. Saving builds the header and data in memory, then writes them in one call.
 */
#include "picture/picture_file.h"

#include <algorithm>

#include "machine/files.h"
#include "machine/program_end.h"

std::string CheckPictureBytes(const std::vector<uint8_t>& file, size_t capacity) {
    if (file.size() < 7) return "too short for a picture header";
    if (file[0] != 0xFD) return "not a picture file (no 0xFD mark)";
    size_t length = file[5] | (file[6] << 8);
    // The order of these tests matters: the width and height in bytes 7 to 10 can be read because
    // the data is known to be present and at least 4 bytes long.
    if (file.size() - 7 < length) return "shorter than its header says";
    if (length > capacity) return "holds more data than its image block takes";
    if (length < 4) return "holds no image block";
    int widthBits = file[7] | (file[8] << 8);
    int height = file[9] | (file[10] << 8);
    // Rows are padded to whole bytes: 12 bits by 14 rows needs 4 + 14 * 2 = 32 bytes.
    size_t need = 4 + static_cast<size_t>(height) * ((widthBits + 7) / 8);
    if (need > length) return "its image block claims more rows than it carries";
    return "";
}

void LoadPicture(const std::string& dosName, ImageBlock& block) {
    DosFile f;
    FileOpen(f, dosName, FileMode::BinaryInput);
    // A file larger than the format holds is refused before it is read.
    long size = FileLength(f);
    if (size > static_cast<long>(kLargestPictureFile))
        FatalError("Bad picture file " + dosName + ": larger than a picture file can be (" + std::to_string(size) +
                   " bytes)");
    std::vector<uint8_t> bytes;
    FileReadBytes(f, bytes, size > 0 ? static_cast<size_t>(size) : 0);
    FileClose(f);
    // The block must already have its full size, since the copy below doesn't grow it. Bytes after
    // the stated length are ignored.
    std::string problem = CheckPictureBytes(bytes, block.bytes.size());
    if (!problem.empty()) FatalError("Bad picture file " + dosName + ": " + problem);
    size_t length = bytes[5] | (bytes[6] << 8);
    std::copy(bytes.begin() + 7, bytes.begin() + 7 + length, block.bytes.begin());
}

std::vector<uint8_t> PictureFileBytes(const ImageBlock& block, size_t length) {
    if (length == 0) length = BlockBytes(BlockWidth(block), BlockHeight(block));
    if (length > block.bytes.size()) length = block.bytes.size();
    std::vector<uint8_t> out(7 + length);
    // The length goes low byte first: 258 becomes 0x02, 0x01.
    const uint8_t header[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00,
                               static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    std::copy(header, header + 7, out.begin());
    std::copy(block.bytes.begin(), block.bytes.begin() + static_cast<long>(length), out.begin() + 7);
    return out;
}

void SavePicture(const std::string& dosName, const ImageBlock& block, size_t length) {
    DosFile f;
    FileOpen(f, dosName, FileMode::Replace);
    FileWriteBytes(f, PictureFileBytes(block, length));
    FileClose(f);
}
