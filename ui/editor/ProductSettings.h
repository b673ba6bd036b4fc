#pragma once

namespace ui
{
/** The maker's addresses, used by the option menu and the newer-version message. */
struct ProductSettings
{
    static constexpr const char* productName = "Brumvale Vistrel";
    static constexpr const char* versionText = "1.0.0";
    static constexpr const char* webSiteUrl = "https://www.pravok.example/brumvale-vistrel";
    static constexpr const char* downloadUrl = "https://www.pravok.example/brumvale-vistrel/download";
    static constexpr const char* manualFileName = "BrumvaleVistrel Manual.pdf";
};
} // namespace ui
