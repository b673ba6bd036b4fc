#pragma once

#include "KorenModels.h"

// Circuit descriptions of the four kinds of tube stage the amplifier models
// read as transfer tables. Values in SI units (V, ohm, F).

namespace tubegen
{

// Common-cathode triode: the drive reaches the grid through rSource; when the
// grid rises above the cathode an ideal diode with rGridDiode in series
// conducts from grid to cathode. Plate resistor rPlate to bPlus, cathode
// resistor rCathode to ground, bypassed by cCathode (0 = unbypassed).
struct TriodeStage
{
    TriodeParams tube;
    double bPlus;
    double rPlate;
    double rCathode;
    double cCathode;
    double rSource;
    double rGridDiode;
};

// A triode driven through a coupling capacitor: the drive u charges
// cCoupling, whose far side is the grid node; rGridLeak from the node to
// ground, rGridStopper from the node to the grid, then the grid diode as in
// TriodeStage. The triode has an unbypassed cathode resistor.
struct CoupledTriodeStage
{
    TriodeParams tube;
    double bPlus;
    double rPlate;
    double rCathode;
    double cCoupling;
    double rGridLeak;
    double rGridStopper;
    double rGridDiode;
};

// One side of a fixed-bias push-pull output stage: beam tetrode or pentode
// with the screen at bPlus, plate load rLoad from bPlus, grid at vBias plus
// the drive, fed through rSource with grid conduction through rGridDiode.
struct PowerTubeStage
{
    PentodeParams tube;
    double bPlus;
    double rLoad;
    double vBias;
    double rSource;
    double rGridDiode;
};

} // namespace tubegen
