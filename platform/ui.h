#pragma once
// UI controls, layout groups, the screen and its safe area. Every scene here is UI: objects'
// rectangles are laid out in layout units on a canvas scaled to the screen (reference
// 1080 x 2340, scale = min(width / 1080, height / 2340), the canvas covering the whole
// screen), and drawn depth first in child order (later siblings on top).
//
// Public contract (the engine implements it in platform/engine/ui/):
//
// class Image : Component          - sprite and tint
//   const std::string& sprite() / setSprite(path)   resource path such as "Images/GameScene/cell"
//   Color color() / setColor(Color)                 tint, multiplied with the sprite
//   bool raycastTarget() / setRaycastTarget(bool)   blocks pointer clicks to what lies below
//   (no sprite: a plain rectangle of the tint; a missing sprite: logged once, a placeholder)
//
// class Label : Component          - a text label
//   text() / setText(std::string) (UTF-8), fontSize, bold, color, alignment, wrap
//   (TextAlign: TopLeft … BottomRight, i.e. Left, Center, Right x Top, Middle, Bottom),
//   direction (TextDirection::RightToLeft lays characters out one by one from the right edge
//   with no reordering; LeftToRight)
//
// class Button : Component
//   int addListener(std::function<void()>); void setListener(std::function<void()>) (replaces
//   all); void removeListener(int); void removeAllListeners();
//   bool interactable() / setInteractable(bool);
//   bool click()  - what a pointer's click does: nothing unless interactable and every
//                   ancestor group opacity is interactable; then scene bindings and listeners
//
// class InputField : Component     - draws through child labels (textLabel, placeholderLabel)
//   text() / setText, placeholder, characterLimit, caretPosition(), selectionStart/End(),
//   select(from, to), focused() / focus() / unfocus(), typeText(std::string utf8),
//   keyBackspace(), keyReturn(),
//   events: onSelect(), onValueChanged() (std::string), onEndEdit() (std::string), each
//   with add(listener) / remove(id)
//
// class GroupOpacity : Component   - alpha (0..1) for the subtree, interactable, blocksRaycasts
//
// class VerticalLayout, HorizontalLayout : Component
//   padding() / setPadding(Padding{left, right, top, bottom}) (ints), spacing, childAlignment,
//   controlChildWidth / controlChildHeight, forceExpandWidth / forceExpandHeight
// class GridLayout : Component
//   padding, cellSize (Vec2), spacing (Vec2), startCorner (ui::GridCorner::UpperLeft,
//   UpperRight, ...), columns (fixed column count; 0 = flexible)
// void rebuildLayoutNow(Object&)    - lays out this object's tree at once
//
// namespace screen
//   int width(), height()                       screen pixels
//   struct SafeArea { float x, y, width, height; }  (pixels, y from the bottom)
//   SafeArea safeArea(); void setSafeAreaTop(int pixels)  (simulates a notch)
//   float scale()                               screen pixels per layout unit
//
// namespace input                   - keys and text typed while no input field is focused
//   addKeyListener(std::function<void(Key)>), addTextListener(std::function<void(string)>)
//
// registerImageBytes(key, bytes) / unregisterImageBytes(key)  - a sprite path that shows a
//   PNG or JPEG held in memory (a downloaded picture)
#include "platform/engine/ui/controls.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/sprite_store.h"
