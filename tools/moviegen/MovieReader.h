// MovieReader turns the JSON text of a movie description into a MovieDescription, or refuses it
// with where and why ("sprites 3 (handle), actions 1: \"time\" above 0 is expected"), so a mistake
// stops the build with a clear message.
//
// The description (optional keys take the defaults of MovieDescription.h):
//   {"about": "what the movie shows", "size": [320, 480], "scale": 2, "framesPerSecond": 30,
//    "seconds": 4, "background": [255, 250, 240], "sound": "gacha-sound.json",
//    "sprites": [{"name": "handle", "picture": "handle", "position": [230, 190],
//                 "anchor": [0.5, 0.5], "rotation": 0, "scale": 1 or [1, 1], "opacity": 255,
//                 "visible": true, "z": 3, "copies": {"count": 10, "turn": 36},
//                 "actions": [{"wait": 0.3}, {"rotateBy": 540, "time": 1.4, "ease": "inOut"},
//                             {"moveTo": [x, y], "time": 0.5, "ease": "bounceOut"},
//                             {"moveBy": [dx, dy], "time": 0.5}, {"scaleTo": 2 or [2, 1], "time": 1},
//                             {"fadeTo": 0, "time": 0.4}, {"show": true}, {"hide": true},
//                             {"together": [[steps...], [steps...]]},
//                             {"repeat": 3, "steps": [steps...]}]}]}
// Eases: "in", "out", "inOut", "bounceOut", "backOut", "elasticOut". Sprites are drawn in the order
// of their "z", then of the list; a picture name is a file name without ".png".
#pragma once

#include <string>

#include "tools/moviegen/MovieDescription.h"

namespace moviegen {

// False with the reason in `error` when the text is not a valid description.
bool readMovie(const std::string& text, MovieDescription* movie, std::string* error);

}  // namespace moviegen
