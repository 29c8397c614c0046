// SPDX-License-Identifier: MIT
#pragma once

// The record of the colour that each part of every image (TImage) shows,
// as a screen reader last learned it. A screen reader keeps what it has read
// of a part; it learns of the part's new colour from the description's
// change, which is sent when a drawing changes the colour that the part
// shows. Nothing is sent that it would speak unasked, and nothing at all
// while none listens. From here on, every image is followed so.
void FollowShownColors();
