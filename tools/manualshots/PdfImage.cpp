/*
 * Encodes the picture as a JPEG, assembles five PDF objects around it in memory and writes the
 * file in one step. Byte offsets are noted as the objects are written, because the table at the
 * end lists them.
 */
#include "tools/manualshots/PdfImage.h"

#include <vector>

namespace manualshots
{
bool writeImagePdf (const juce::Image& picture, const juce::File& file)
{
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat format;
    format.setQuality (0.92f);
    if (! format.writeImageToStream (picture.convertedToFormat (juce::Image::RGB), jpeg))
        return false;

    const int w = picture.getWidth(), h = picture.getHeight();
    // A picture 1301 pixels wide gives a page 650.5 points wide, hence the one decimal.
    const juce::String width (w / 2.0, 1), height (h / 2.0, 1);
    const juce::String content = "q " + width + " 0 0 " + height + " 0 0 cm /Im1 Do Q\n";

    juce::MemoryOutputStream pdf;
    std::vector<juce::int64> offsets;
    // Call it with 1, 2, 3 and so on, just before each object's body: the table identifies an
    // object by its place in offsets, not by this number.
    const auto begin = [&] (int number) {
        offsets.push_back (pdf.getPosition());
        pdf << number << " 0 obj\n";
    };
    pdf << "%PDF-1.4\n";
    begin (1);
    pdf << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin (2);
    pdf << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    begin (3);
    pdf << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << width << " " << height << "]"
        << " /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>\nendobj\n";
    begin (4);
    pdf << "<< /Length " << content.length() << " >>\nstream\n"
        << content << "endstream\nendobj\n";
    begin (5);
    pdf << "<< /Type /XObject /Subtype /Image /Width " << w << " /Height " << h
        << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " << (int) jpeg.getDataSize() << " >>\nstream\n";
    pdf.write (jpeg.getData(), jpeg.getDataSize());
    pdf << "\nendstream\nendobj\n";
    const auto xref = pdf.getPosition();
    // The count includes the free entry for object 0. Entries must be exactly 20 bytes, so offsets
    // are padded: object 1, after the 9-byte header, gives 0000000009.
    pdf << "xref\n0 " << (int) offsets.size() + 1 << "\n0000000000 65535 f \n";
    for (const auto o : offsets)
        pdf << juce::String (o).paddedLeft ('0', 10) << " 00000 n \n";
    pdf << "trailer\n<< /Size " << (int) offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n"
        << juce::String (xref) << "\n%%EOF\n";
    return file.replaceWithData (pdf.getData(), pdf.getDataSize());
}
} // namespace manualshots
