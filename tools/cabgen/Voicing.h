#pragma once

#include <array>
#include <cstdint>

// The physical description of the five cabinets and seven microphones that the generator turns into impulse
// responses. The values live in Voicing.cpp, in one table per kind; CabinetModel.cpp holds the acoustics.
namespace tools::cabgen
{
// A resonance or an anti-resonance of the analog peaking prototype; 0 dB entries are unused slots.
struct Resonance
{
    double frequencyHz;
    double gainDb;
    double q;
};

struct CabinetVoice
{
    const char* name;
    double coneDiameterM;
    int numDrivers;        // 1, 2 (side by side) or 4 (two by two); the microphone faces the upper left one
    double driverSpacingM; // centre to centre
    double driverHeightM;  // centre of the miked driver above the floor
    double boxHalfWidthM;  // from the miked driver's centre to the nearer side edge of the box
    double boxDepthM;
    bool openBack;
    double lowResonanceHz; // driver mass on the suspension and the air in the box
    double lowResonanceQ;
    std::array<Resonance, 3> boxModes;   // standing waves between the panels, 150..400 Hz
    std::array<Resonance, 3> panelModes; // the baffle and side panels ringing along, 400 Hz..1.6 kHz
    // The cone as a radiator: a wave runs from the voice coil out to the surround, which reflects part of
    // it back; where the two meet in and out of phase the cone breaks up into rings. The microphone hears every
    // ring with its own delay, so the peaks and dips move as it travels from the dust cap to the surround.
    double coneDepthM; // from the rim down to the dust cap
    double dustCapDiameterM;
    double coneWaveSpeedMps;          // speed of the wave running out along the cone
    double coneLossFactor;            // internal damping of the paper: how fast the wave dies on its way out
    double surroundReflection;        // share of the wave the surround sends back
    std::array<Resonance, 6> breakUp; // circumferential break-up modes, 1..6 kHz, seen from the centre
    Resonance capPresence;            // the dust cap's own resonance: how much harder the cap moves than the coil
    Resonance frameLift;              // stiffness of a metal frame and cone; 0 dB where there is none
    double rollOffHz;                 // voice-coil mass and inductance: second-order roll-off corner
    double driverCoherence;           // share of a neighbouring driver that sums coherently with the miked one
    std::uint32_t roomSeed;           // where the cabinet stands in the room: seeds its diffuse tail
};

struct MicrophoneVoice
{
    const char* name;
    double gradientShare; // polar pattern (1 - p) + p cos(theta): 0.5 cardioid, 0.63 super, 1 figure-8
    double lowCutHz;      // the capsule's own first-order low roll-off
    double proximityDb;   // bass lift at the near position (2.5 cm from the grille)
    double proximityHz;   // centre of the proximity shelf
    Resonance body;       // low-mid character of the capsule and its housing
    Resonance presence;
    double highCutHz; // second-order high roll-off of the diaphragm
    double highCutQ;
    double airShelfHz; // first-order high shelf of small-diaphragm and condenser capsules
    double airShelfDb;
    double offAxisShelfDb; // high shelf at 45 degrees, centred near 3 kHz
};

constexpr int numCabinets = 5;
constexpr int numMicrophones = 7;
constexpr int numArraysPerSet = 12;
constexpr int numSamplesPerArray = 8192;
constexpr double dataSampleRateHz = 96000.0;

extern const std::array<CabinetVoice, numCabinets> cabinetVoices;
extern const std::array<MicrophoneVoice, numMicrophones> microphoneVoices;
} // namespace tools::cabgen
