/*
 * Holds the scene as JSON text, which the fixture writes to the first scene's file before the
 * engine loads it. The tests compare names, texts, colors, order and positions literally, so a
 * change here usually needs one in their expected answers too.
 */
#pragma once
// A small scene for driving: a heading, a counter button, a locked button, a covered button,
// an input field, a hidden branch and an object that appears half a second in.
#include <string>

namespace tivrel::testing {

// Anchors are fractions of the parent with y up. Cover spans 0.35 to 0.55 and comes after Covered
// at 0.4 to 0.5, so it lies wholly over that button. The Probe on Clicks supplies the "increment"
// command that the buttons call, and its "later" field names the object it activates. InputField
// likewise names its child FieldText as the label for its text. Hidden stays inactive throughout,
// which gives the tests an object that exists but never appears.
inline const std::string kFixtureScene = R"({
  "objects": [
    {"name": "Canvas", "rect": {"stretch": true}, "children": [
      {"name": "Title", "tag": "Heading",
       "rect": {"anchorMin": [0, 0.9], "anchorMax": [1, 1]},
       "components": [{"type": "Label", "text": "שלום", "direction": "RightToLeft"}]},
      {"name": "Clicks", "rect": {"anchorMin": [0, 0.8], "anchorMax": [1, 0.9]},
       "components": [{"type": "Label", "text": "0"}, {"type": "Probe", "later": "Later"}]},
      {"name": "Go", "rect": {"anchorMin": [0, 0.6], "anchorMax": [0.5, 0.7]},
       "components": [{"type": "Image", "sprite": "Images/go", "color": "#30B800CC"},
                      {"type": "Button", "onClick": [{"target": "Clicks", "command": "increment"}]}],
       "children": [{"name": "GoLabel", "rect": {"stretch": true},
                     "components": [{"type": "Label", "text": "לך"}]}]},
      {"name": "Locked", "rect": {"anchorMin": [0.5, 0.6], "anchorMax": [1, 0.7]},
       "components": [{"type": "Image"},
                      {"type": "Button", "interactable": false,
                       "onClick": [{"target": "Clicks", "command": "increment"}]}]},
      {"name": "Covered", "rect": {"anchorMin": [0, 0.4], "anchorMax": [1, 0.5]},
       "components": [{"type": "Image"},
                      {"type": "Button", "onClick": [{"target": "Clicks", "command": "increment"}]}]},
      {"name": "Cover", "rect": {"anchorMin": [0, 0.35], "anchorMax": [1, 0.55]},
       "components": [{"type": "Image", "color": "#00000080"}]},
      {"name": "Field", "rect": {"anchorMin": [0, 0.2], "anchorMax": [1, 0.3]},
       "components": [{"type": "Image"}, {"type": "InputField", "textLabel": "FieldText"}],
       "children": [{"name": "FieldText", "rect": {"stretch": true},
                     "components": [{"type": "Label"}]}]},
      {"name": "Hidden", "active": false,
       "components": [{"type": "Label", "text": "secret"}]},
      {"name": "Later", "active": false}
    ]}
  ]
})";

}  // namespace tivrel::testing
