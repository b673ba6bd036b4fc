#include "Voicing.h"

namespace tools::cabgen
{
// Cabinets. Small and closed boxes stiffen the air behind the cone, so their low resonance sits higher and
// rings sharper; the open-back single 12 resonates low and loose and loses its bass to the rear wave and its
// back panel's absence at 450 Hz. Break-up peaks and dips are the cone's circumferential modes; the metal-frame
// 2 x 12 is stiffer, carries its wave faster and lifts 2..4 kHz. Box modes follow the inner dimensions (c / 2L for
// L = 0.45..1.1 m); panel modes the baffle and sides, lower and stronger in the bigger boxes. The dust cap rides
// almost rigidly on the coil (a lift below 1 dB); the presence on the centre line comes from the inner cone's near
// field (CabinetModel.cpp) and fades as the microphone moves out.
// clang-format off
const std::array<CabinetVoice, numCabinets> cabinetVoices { {
    //  name                    cone   drv spacing height halfW  depth  open  f0     Q
    {   "Cinder Cube (1 x 8)",  0.20,  1,  0.00,   0.45,  0.17,  0.20,  false, 120.0, 1.90,
        // box modes (Hz, dB, Q)
        { { { 255.0, 2.0, 4.0 }, { 315.0, 3.0, 5.0 }, { 390.0, -2.0, 6.0 } } },
        // panel modes (Hz, dB, Q)
        { { { 620.0, 4.0, 2.5 }, { 1000.0, 2.0, 1.2 }, { 1400.0, -3.0, 3.0 } } },
        // cone: depth, dust cap diameter, wave speed along the cone, damping, surround reflection
        0.055, 0.060, 1400.0, 1.2, 0.45,
        // break-up modes (Hz, dB, Q)
        { { { 1700.0, 4.8, 9.6 }, { 2300.0, -8.0, 14.0 }, { 2900.0, 4.8, 10.8 }, { 3600.0, -6.4, 14.0 },
            { 4300.0, 3.6, 9.6 }, { 5200.0, -4.8, 11.2 } } },
        /* dust cap */ { 3000.0, 0.7, 0.8 }, /* frame */ { 0.0, 0.0, 1.0 },
        /* roll-off */ 5600.0, /* coherence */ 0.0, /* seed */ 0x1b873593u },

    {   "Single Tundra (1 x 12)", 0.30, 1, 0.00,   0.50,  0.26,  0.25,  true,  85.0,  0.90,
        { { { 180.0, 1.5, 3.0 }, { 262.0, -1.5, 4.0 }, { 0.0, 0.0, 1.0 } } },
        { { { 450.0, -3.5, 2.5 }, { 900.0, 2.0, 3.0 }, { 1250.0, -3.0, 3.0 } } },
        0.090, 0.100, 1250.0, 1.0, 0.40,
        { { { 1600.0, 3.6, 8.4 }, { 2100.0, -6.4, 12.6 }, { 2500.0, 4.8, 9.6 }, { 3300.0, -8.0, 14.0 },
            { 3900.0, 3.6, 9.6 }, { 4700.0, -4.8, 12.6 } } },
        { 2800.0, 0.75, 0.8 }, { 0.0, 0.0, 1.0 },
        5700.0, 0.0, 0xcc9e2d51u },

    {   "Dual Tundra (2 x 12)", 0.30,  2,  0.33,   0.45,  0.22,  0.28,  false, 100.0, 1.15,
        { { { 160.0, 2.0, 4.0 }, { 232.0, 2.5, 5.0 }, { 340.0, -2.0, 5.0 } } },
        { { { 600.0, -3.0, 3.0 }, { 1100.0, 1.0, 4.0 }, { 1500.0, -2.0, 4.0 } } },
        0.090, 0.090, 1300.0, 1.1, 0.45,
        { { { 1800.0, 4.2, 9.6 }, { 2400.0, -6.4, 12.6 }, { 3100.0, 4.8, 9.6 }, { 3700.0, -7.2, 14.0 },
            { 4500.0, 3.6, 9.6 }, { 5300.0, -4.8, 12.6 } } },
        { 3000.0, 0.75, 0.8 }, { 0.0, 0.0, 1.0 },
        6000.0, 0.40, 0xe6546b64u },

    {   "Metal Tundra (2 x 12)", 0.30, 2,  0.32,   0.45,  0.22,  0.28,  false, 110.0, 1.25,
        { { { 170.0, 2.0, 4.0 }, { 250.0, 3.0, 4.0 }, { 360.0, -2.5, 4.5 } } },
        { { { 550.0, -2.0, 3.0 }, { 700.0, 2.5, 3.0 }, { 1250.0, 3.5, 3.0 } } },
        0.085, 0.080, 1500.0, 1.4, 0.50,
        { { { 2000.0, 4.2, 9.6 }, { 2600.0, -6.4, 14.0 }, { 3300.0, 5.4, 10.8 }, { 4000.0, -6.4, 14.0 },
            { 4800.0, 3.6, 9.6 }, { 5600.0, -4.8, 12.6 } } },
        { 3300.0, 0.6, 0.9 }, { 3000.0, 2.0, 0.6 },
        6800.0, 0.45, 0x85ebca6bu },

    {   "Heavy Duty (4 x 12)",  0.30,  4,  0.34,   0.75,  0.22,  0.36,  false, 110.0, 0.75,
        { { { 150.0, 0.5, 5.0 }, { 210.0, 2.0, 6.0 }, { 300.0, 1.5, 5.0 } } },
        { { { 500.0, 1.8, 2.5 }, { 700.0, -5.5, 3.0 }, { 1200.0, -4.0, 2.5 } } },
        0.095, 0.100, 1150.0, 1.2, 0.40,
        { { { 1500.0, 3.6, 8.4 }, { 2000.0, -6.4, 12.6 }, { 2700.0, 2.5, 9.6 }, { 3400.0, -8.0, 14.0 },
            { 4100.0, 2.5, 9.6 }, { 4900.0, -4.8, 12.6 } } },
        { 2700.0, 0.4, 0.8 }, { 0.0, 0.0, 1.0 },
        5400.0, 0.35, 0xc2b2ae35u },
} };

// Microphones. Dynamic capsules carry a heavier diaphragm and tell themselves apart by their presence peak and low
// end: the 57 thin in the low mids with a sharp peak at 5.5 kHz and a cut from 9.5 kHz, the 421 full in the bass
// with a broad peak at 3.8 kHz and a cut from 10 kHz, the 441 forward in the upper mids with a low peak at 2.8 kHz.
// Condensers carry a light one: flat to 20 kHz and brighter at the top (air shelf), the 103 with extended lows, the
// 414 warmer in the low mids. Ribbons are a long, soft foil: dark (rolling off from 6..7.5 kHz) and smooth (no
// presence peak), and, being pure pressure-gradient transducers, show the strongest proximity lift; the 121 the
// fuller bass, the 353 the darker top and a low-mid body.
const std::array<MicrophoneVoice, numMicrophones> microphoneVoices { {
    //  name              p      lowCut prox dB  prox Hz  body (Hz, dB, Q)         presence (Hz, dB, Q)
    {   "Dynamic 57",     0.50,  60.0,  4.5,     200.0,   { 400.0, -4.0, 0.7 },    { 5500.0, 5.5, 1.2 },
        /* high cut */ 9500.0, 0.80, /* air */ 10000.0, 0.0, /* off axis */ -5.0 },
    {   "Dynamic 421",    0.55,  40.0,  4.5,     150.0,   { 110.0, 4.0, 0.8 },     { 3800.0, 4.0, 1.0 },
        10000.0, 0.70, 10000.0, 0.0, -4.5 },
    {   "Dynamic 441",    0.63,  35.0,  4.0,     190.0,   { 700.0, 2.5, 0.9 },     { 2800.0, 3.5, 0.9 },
        14000.0, 0.60, 10000.0, 0.0, -4.0 },
    {   "Condenser 103",  0.50,  25.0,  3.5,     160.0,   { 90.0, 3.0, 0.8 },      { 9000.0, 2.0, 0.7 },
        22000.0, 0.70, 7000.0, 7.0, -3.5 },
    {   "Condenser 414",  0.50,  40.0,  4.0,     160.0,   { 250.0, 4.5, 0.8 },     { 6500.0, 3.0, 1.0 },
        22000.0, 0.70, 9000.0, 4.0, -3.0 },
    {   "Ribbon 121",     1.00,  25.0,  4.6,     230.0,   { 100.0, 3.5, 0.8 },     { 0.0, 0.0, 1.0 },
        8000.0, 0.55, 10000.0, 0.0, -5.0 },
    {   "Ribbon 353",     1.00,  20.0,  4.5,     240.0,   { 220.0, 3.0, 0.9 },     { 0.0, 0.0, 1.0 },
        7000.0, 0.50, 10000.0, 0.0, -6.0 },
} };
// clang-format on
} // namespace tools::cabgen
