#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Content {

// One car class's model as its data file under data/cars/ describes it; the field names are the file's keys.
// Lengths are metres in the car's own frame: X to the car's right, Y up from the road, Z forward; the car's
// root (which the race rides SafeYFromGround above the road) is at Z = 0 on the centre line. The body and the
// cabin are lofted through cross-sections ("stations") from the rear to the front; everything is mirrored
// about X = 0.

// A cross-section of the lower body: its underside at Bottom, its widest line (the shoulder, HalfWidth out)
// at Shoulder, its top at Top, HalfWidth narrowed to TopHalfWidth.
struct CarBodyStation {
    float Z = 0.0f;
    float Bottom = 0.0f;
    float Shoulder = 0.0f;
    float Top = 0.0f;
    float HalfWidth = 0.0f;
    float TopHalfWidth = 0.0f;
};

// A cross-section of the cabin: from its base at Bottom (HalfWidth out) to its roof line at Top (TopHalfWidth
// out). Where the roof line falls steeply between two stations (more than CarDesign::GlassSlope) it is glass
// (windscreen, rear window) and the sides there are pillars; elsewhere the roof is body and the sides are
// windows.
struct CarCabinStation {
    float Z = 0.0f;
    float Bottom = 0.0f;
    float Top = 0.0f;
    float HalfWidth = 0.0f;
    float TopHalfWidth = 0.0f;
};

// Where the wheels stand: centres at (+-HalfTrack, Radius, FrontZ or RearZ). Sides is the number of faces
// round the tyre; the hub shows Spokes spokes of RimRadius.
struct CarWheels {
    float Radius = 0.0f;
    float Width = 0.0f;
    float RimRadius = 0.0f;
    float FrontZ = 0.0f;
    float RearZ = 0.0f;
    float HalfTrack = 0.0f;
    int Sides = 12;
    int Spokes = 5;
};

// A pair of lamps on the nose or the tail: rectangles centred HalfSpacing either side of the centre line at
// height Y, HalfWidth by HalfHeight.
struct CarLamps {
    float Y = 0.0f;
    float HalfSpacing = 0.0f;
    float HalfWidth = 0.0f;
    float HalfHeight = 0.0f;
};

// A rear wing on two struts: the wing's leading edge at Z, its underside at Height, Chord long and Thickness
// thick, HalfWidth out with end plates; the struts stand StrutHalfSpacing either side of the centre line.
// Absent when Chord is 0.
struct CarSpoiler {
    float Z = 0.0f;
    float Height = 0.0f;
    float HalfWidth = 0.0f;
    float Chord = 0.0f;
    float Thickness = 0.05f;
    float StrutHalfSpacing = 0.0f;
};

// A raised box on the bonnet: from Z back Length long, HalfWidth wide, Height above the body. Absent when
// Length is 0.
struct CarScoop {
    float Z = 0.0f;
    float Length = 0.0f;
    float HalfWidth = 0.0f;
    float Height = 0.0f;
};

// Where the race camera's anchor sits behind the car (the camera itself stands 2 m along its forward axis and
// 1 m along its up axis from it), and how many degrees it looks down.
struct CarCameraAnchor {
    float Y = 1.2f;
    float Z = -6.0f;
    float Pitch = 8.0f;
};

// The colours, "#RRGGBB" texts.
struct CarColours {
    std::string Body;
    std::string Lower;
    std::string Stripe;
    std::string Roof;
    std::string Glass;
    std::string Underside;
    std::string Tyre;
    std::string Rim;
    std::string Hub;
    std::string Headlight;
    std::string Taillight;
    std::string BrakeLight;
    std::string Spoiler;
};

struct CarDesign {
    std::string ClassId;
    std::vector<CarBodyStation> Body;    // rear to front, Z increasing
    std::vector<CarCabinStation> Cabin;  // rear to front, Z increasing
    // The body's top band between +-StripeHalfWidth takes the stripe colour; 0 for none.
    float StripeHalfWidth = 0.0f;
    float GlassSlope = 0.6f;
    CarWheels Wheels;
    CarLamps Headlights;
    CarLamps Taillights;
    CarSpoiler Spoiler;
    CarScoop Scoop;
    CarCameraAnchor Camera;
    CarColours Colours;

    float FrontZ() const { return Body.empty() ? 0.0f : Body.back().Z; }
    float RearZ() const { return Body.empty() ? 0.0f : Body.front().Z; }
    // The body's top at Z, interpolated between stations (clamped to the body's ends).
    float BodyTopAt(float z) const;

    // The design in a data file's text, or nothing with the reason in `error`: the text must map onto the
    // record, and the shape must be buildable (a class id, at least two stations each, in order, with sizes
    // above 0 and each section's lines in order bottom to top, wheels that fit, lamps on the nose and the
    // tail, readable colours).
    static std::optional<CarDesign> Read(std::string_view json, std::string& error);
};

}  // namespace Game::Content
