#include "Voicing.h"

namespace tools::cabgen
{
// Cabinets. Small and closed boxes stiffen the air behind the cone, so their low resonance sits higher and
// rings sharper; the open-back single 12 resonates low and loose and loses its bass to the rear wave. Break-up
// peaks are the cone's bending modes; the metal-frame 2 x 12 is stiffer and lifts 2..4 kHz. Box modes follow the
// inner dimensions (c / 2L for L = 0.45..1.1 m).
// clang-format off
const std::array<CabinetVoice, numCabinets> cabinetVoices { {
    //  name                    cone   drv spacing height halfW  depth  open  f0     Q
    {   "Cinder Cube (1 x 8)",  0.20,  1,  0.00,   0.45,  0.17,  0.20,  false, 150.0, 1.60,
        // box modes (Hz, dB, Q)
        { { { 255.0, 2.0, 4.0 }, { 315.0, 3.0, 5.0 }, { 390.0, -2.0, 6.0 } } },
        // break-up peaks (Hz, dB, Q)
        { { { 1700.0, 3.0, 3.0 }, { 2600.0, 3.5, 4.0 }, { 3400.0, 3.0, 5.0 }, { 4600.0, 2.5, 6.0 },
            { 0.0, 0.0, 1.0 }, { 0.0, 0.0, 1.0 } } },
        /* cap presence */ { 5000.0, 1.0, 1.2 }, /* frame */ { 0.0, 0.0, 1.0 },
        /* roll-off */ 5600.0, { { 1.22, 1.52, 1.97 } }, { { -14.0, -10.0, -8.0 } },
        /* coherence */ 0.0, /* seed */ 0x1b873593u },

    {   "Single Tundra (1 x 12)", 0.30, 1, 0.00,   0.50,  0.26,  0.25,  true,  85.0,  0.90,
        { { { 180.0, 1.5, 3.0 }, { 262.0, -1.5, 4.0 }, { 0.0, 0.0, 1.0 } } },
        { { { 1600.0, 2.0, 2.5 }, { 2400.0, 3.5, 3.5 }, { 3300.0, 2.5, 4.0 }, { 4200.0, 2.0, 5.0 },
            { 0.0, 0.0, 1.0 }, { 0.0, 0.0, 1.0 } } },
        { 4300.0, 2.5, 1.0 }, { 0.0, 0.0, 1.0 },
        5500.0, { { 1.20, 1.53, 1.91 } }, { { -12.0, -9.0, -7.0 } },
        0.0, 0xcc9e2d51u },

    {   "Dual Tundra (2 x 12)", 0.30,  2,  0.33,   0.45,  0.22,  0.28,  false, 100.0, 1.15,
        { { { 160.0, 2.0, 4.0 }, { 232.0, 2.5, 5.0 }, { 340.0, -2.0, 5.0 } } },
        { { { 1800.0, 2.5, 3.0 }, { 2500.0, 3.0, 3.5 }, { 3200.0, 3.5, 4.0 }, { 4100.0, 2.5, 5.0 },
            { 4800.0, 2.0, 6.0 }, { 0.0, 0.0, 1.0 } } },
        { 4500.0, 2.5, 1.1 }, { 0.0, 0.0, 1.0 },
        5800.0, { { 1.21, 1.52, 1.90 } }, { { -13.0, -10.0, -8.0 } },
        0.40, 0xe6546b64u },

    {   "Metal Tundra (2 x 12)", 0.30, 2,  0.32,   0.45,  0.22,  0.28,  false, 110.0, 1.25,
        { { { 170.0, 2.0, 4.0 }, { 250.0, 3.0, 5.0 }, { 360.0, -2.5, 6.0 } } },
        { { { 1900.0, 2.5, 3.0 }, { 2700.0, 3.5, 3.5 }, { 3500.0, 3.5, 4.0 }, { 4400.0, 2.5, 5.0 },
            { 5000.0, 1.5, 6.0 }, { 0.0, 0.0, 1.0 } } },
        { 4800.0, 1.0, 1.1 }, { 3000.0, 3.0, 0.6 },
        6800.0, { { 1.20, 1.51, 1.92 } }, { { -14.0, -10.0, -8.0 } },
        0.40, 0x85ebca6bu },

    {   "Heavy Duty (4 x 12)",  0.30,  4,  0.34,   0.75,  0.22,  0.36,  false, 95.0,  1.40,
        { { { 150.0, 2.5, 5.0 }, { 210.0, 3.0, 6.0 }, { 300.0, 1.5, 5.0 } } },
        { { { 1500.0, 2.0, 3.0 }, { 2200.0, 3.0, 3.5 }, { 2900.0, 4.0, 4.0 }, { 3700.0, 3.5, 4.5 },
            { 4500.0, 2.5, 5.0 }, { 5200.0, 1.5, 6.0 } } },
        { 4200.0, 2.0, 1.1 }, { 0.0, 0.0, 1.0 },
        4800.0, { { 1.23, 1.54, 1.98 } }, { { -14.0, -11.0, -9.0 } },
        0.35, 0xc2b2ae35u },
} };

// Microphones. Dynamic capsules carry a heavier diaphragm (presence peak, cut above 12..16 kHz), condensers a
// light one (flat to 20 kHz, air shelf), ribbons a long, soft foil that rolls off from 6..8 kHz and, being pure
// pressure-gradient transducers, shows the strongest proximity lift.
const std::array<MicrophoneVoice, numMicrophones> microphoneVoices { {
    //  name              p      lowCut prox dB  prox Hz  body (Hz, dB, Q)         presence (Hz, dB, Q)
    {   "Dynamic 57",     0.50,  70.0,  5.0,     200.0,   { 200.0, -1.0, 0.8 },    { 5200.0, 5.0, 1.1 },
        /* high cut */ 12500.0, 0.80, /* air */ 10000.0, 0.0, /* off axis */ -5.0 },
    {   "Dynamic 421",    0.55,  40.0,  5.5,     180.0,   { 120.0, 2.0, 0.7 },     { 4500.0, 3.0, 0.7 },
        15000.0, 0.70, 10000.0, 0.0, -4.5 },
    {   "Dynamic 441",    0.63,  50.0,  4.0,     190.0,   { 300.0, 0.5, 0.7 },     { 4000.0, 1.5, 0.6 },
        16000.0, 0.60, 10000.0, 0.0, -4.0 },
    {   "Condenser 103",  0.50,  25.0,  3.5,     160.0,   { 400.0, -1.5, 0.8 },    { 8000.0, 1.0, 0.7 },
        22000.0, 0.70, 9000.0, 3.0, -3.5 },
    {   "Condenser 414",  0.50,  30.0,  4.0,     160.0,   { 180.0, 1.5, 0.7 },     { 5500.0, 2.5, 1.0 },
        22000.0, 0.70, 12000.0, 2.0, -3.0 },
    {   "Ribbon 121",     1.00,  25.0,  8.0,     230.0,   { 120.0, 1.0, 0.8 },     { 2000.0, 1.0, 0.8 },
        7500.0, 0.60, 10000.0, 0.0, -5.0 },
    {   "Ribbon 353",     1.00,  20.0,  9.5,     240.0,   { 150.0, 1.5, 0.7 },     { 0.0, 0.0, 1.0 },
        6200.0, 0.55, 10000.0, 0.0, -6.0 },
} };
// clang-format on
} // namespace tools::cabgen
