// picgen: draws every picture of ui/pictures/PictureManifest into one embedded file (PNG per
// picture, see ui/pictures/PictureBlob.h) and a contact sheet for review.
//   picgen <font-folder> <pictures.bin> <contact-sheet.png> [<review-folder>]
// With a review folder it also writes the sheet in smaller pages there.
#include "tools/picgen/PaintKit.h"
#include "ui/pictures/PictureBlob.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// A missing, unreadable or empty file gives a null pointer, which main checks before painting
// starts.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Writes the lowest byte first whatever the machine's own byte order: 258 becomes 02 01 00 00.
void appendU32 (juce::MemoryOutputStream& out, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.writeByte ((char) ((v >> (8 * i)) & 0xff));
}

/** Both layouts of ui/pictures/PictureBlob.h (the whole file and a frame pack): four magic
    bytes, the count, each file's offset from the start and its size, then the files. */
void appendFiles (juce::MemoryOutputStream& out, const char (&magic)[4], const std::vector<juce::MemoryBlock>& files)
{
    // The offsets below are computed from headerBytes for both layouts, so a frame pack with
    // another header size would get wrong offsets.
    static_assert (ui::pictures::blob::headerBytes == ui::pictures::blob::framePackHeaderBytes, "one header layout");
    out.write (magic, sizeof (magic));
    appendU32 (out, (juce::uint32) files.size());
    // The constants have to match what is written here: 4 + 4 bytes of header and 8 bytes per
    // entry. Files of 100, 50 and 70 bytes then start at 32, 132 and 182. Offsets count from the
    // first magic byte of this block, so those of a frame pack stay valid when it is embedded in
    // the outer file. They are 32 bits wide, which limits the total size.
    auto offset = (juce::uint32) (ui::pictures::blob::headerBytes + files.size() * ui::pictures::blob::entryBytes);
    for (const auto& file : files)
    {
        appendU32 (out, offset);
        appendU32 (out, (juce::uint32) file.getSize());
        offset += (juce::uint32) file.getSize();
    }
    // Must go through the files in the same order as the table, since the offsets were summed up
    // in that order.
    for (const auto& file : files)
        out.write (file.getData(), file.getSize());
}

bool writePng (const juce::Image& image, juce::MemoryOutputStream& out)
{
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

/** A strip as a frame pack: one PNG per frame, top to bottom (ui/pictures/PictureBlob.h). */
bool writeFramePack (const juce::Image& strip, int frames, juce::MemoryOutputStream& out)
{
    namespace blob = ui::pictures::blob;
    // frames must not be zero, and the height should be a multiple of it: the division rounds
    // down, and leftover rows would land in no frame.
    const int frameHeight = strip.getHeight() / frames;
    std::vector<juce::MemoryBlock> pngs;
    for (int f = 0; f < frames; ++f)
    {
        // A copy, not a view: the encoder reads the frame's own rows.
        juce::Image frame (strip.getFormat(), strip.getWidth(), frameHeight, true);
        {
            // The inner block ends both pixel accesses before the frame is encoded.
            const juce::Image::BitmapData from (strip, 0, f * frameHeight, strip.getWidth(), frameHeight);
            const juce::Image::BitmapData to (frame, juce::Image::BitmapData::writeOnly);
            // Copied row by row because the two images may pad their rows differently. The pixel
            // stride is the same in both, as the frame was created in the strip's format.
            for (int y = 0; y < frameHeight; ++y)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (std::size_t) (strip.getWidth() * from.pixelStride));
        }
        juce::MemoryOutputStream png;
        // Nothing has been written to out at this point, so a failed frame leaves it as it was.
        if (! writePng (frame, png))
            return false;
        pngs.push_back (png.getMemoryBlock());
    }
    appendFiles (out, blob::framePackMagic, pngs);
    return true;
}
} // namespace

// Returns 2 for a wrong number of arguments, 1 when a font, a picture or one of the two main
// outputs fails, and 0 otherwise.
int main (int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf (stderr, "usage: picgen <font-folder> <pictures.bin> <contact-sheet.png> [<review-folder>]\n");
        return 2;
    }
    const juce::File fontFolder (juce::String::fromUTF8 (argv[1]));
    picgen::PaintKit kit;
    kit.sans = loadTypeface (fontFolder.getChildFile ("DejaVuSans.ttf"));
    kit.sansBold = loadTypeface (fontFolder.getChildFile ("DejaVuSans-Bold.ttf"));
    if (kit.sans == nullptr || kit.sansBold == nullptr)
    {
        std::fprintf (stderr, "picgen: cannot load DejaVuSans.ttf / DejaVuSans-Bold.ttf from %s\n", argv[1]);
        return 1;
    }

    using namespace ui::pictures;
    std::vector<juce::Image> pictures;
    std::vector<juce::MemoryBlock> pngs;
    // Runs in the order of the enum, so entry i of the file belongs to the Picture with value i,
    // and the sheets can index the pictures vector the same way.
    for (int i = 0; i < numPictures; ++i)
    {
        const auto p = static_cast<Picture> (i);
        const auto& s = spec (p);
        auto image = picgen::paintPicture (p, kit);
        // Checked before encoding, because writeFramePack derives the frame height from the
        // image's real height. The blob is written after the loop, so stopping here leaves an
        // existing file untouched.
        if (image.getWidth() != s.width || image.getHeight() != s.height)
        {
            std::fprintf (stderr, "picgen: %s drawn at the wrong size\n", s.name);
            return 1;
        }
        juce::MemoryOutputStream png;
        if (! (isStoredFrameByFrame (p) ? writeFramePack (image, s.frames, png) : writePng (image, png)))
        {
            std::fprintf (stderr, "picgen: cannot encode %s\n", s.name);
            return 1;
        }
        pngs.push_back (png.getMemoryBlock());
        // The image is moved last, once its encoded form is stored; the sheets below still need
        // the pixels.
        pictures.push_back (std::move (image));
    }

    juce::MemoryOutputStream out;
    appendFiles (out, blob::magic, pngs);

    const juce::File blobFile (juce::String::fromUTF8 (argv[2]));
    if (! blobFile.replaceWithData (out.getData(), out.getDataSize()))
    {
        std::fprintf (stderr, "picgen: cannot write %s\n", argv[2]);
        return 1;
    }

    const juce::File sheetFile (juce::String::fromUTF8 (argv[3]));
    juce::MemoryOutputStream sheet;
    // The blob is already on disk here, so a failure with the sheet returns 1 but leaves the new
    // pictures file in place.
    if (! writePng (picgen::makeContactSheet (pictures, kit), sheet) || ! sheetFile.replaceWithData (sheet.getData(), sheet.getDataSize()))
    {
        std::fprintf (stderr, "picgen: cannot write %s\n", argv[3]);
        return 1;
    }
    if (argc == 5)
    {
        const juce::File folder (juce::String::fromUTF8 (argv[4]));
        folder.createDirectory();
        // Each row holds the arguments first, last, frameStep and zoom of makeContactSheet, with
        // last included. The row { smallKnob, ampChannelSwitch, 5, 3 } shows every fifth frame at
        // three times the size. The microphones are split after the first 14.
        const int pages[][4] = { { 0, 0, 1, 1 },
                                 { index (Picture::topBar), index (Picture::bottomBar), 1, 1 },
                                 { index (Picture::smallKnob), index (Picture::ampChannelSwitch), 5, 3 },
                                 { index (Picture::gainKnob), index (Picture::sagKnob), 10, 3 },
                                 { index (Picture::cabinetPanelPicture), index (Picture::clipLed), 1, 3 },
                                 { index (Picture::firstMicrophone), index (Picture::firstMicrophone) + 13, 8, 1 },
                                 { index (Picture::firstMicrophone) + 14, index (Picture::lastMicrophone), 8, 1 },
                                 { index (Picture::captionOk), numPictures - 1, 1, 1 } };
        juce::MemoryOutputStream mock;
        writePng (picgen::makeEditorMockup (pictures), mock);
        folder.getChildFile ("editor.png").replaceWithData (mock.getData(), mock.getDataSize());
        int page = 0;
        // Pages are numbered from 1 in the order of the table, page1.png to page8.png, so a row
        // inserted in the middle renames those after it.
        for (const auto& p : pages)
        {
            juce::MemoryOutputStream png;
            writePng (picgen::makeContactSheet (pictures, kit, p[0], p[1], p[2], p[3]), png);
            folder.getChildFile ("page" + juce::String (++page) + ".png").replaceWithData (png.getData(), png.getDataSize());
        }
    }
    return 0;
}
