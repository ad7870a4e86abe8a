// The mouse in menus: hovering selects the row under the pointer, and the menu pointer itself.

#include "Interface/MenuLocal.h"

#include "3D/MetaObjects.h"
#include "3D/Sprites.h"
#include "Core/Alerts.h"
#include "Core/FrameRate.h"
#include "Input/Input.h"
#include "Objects/ObjNode.h"
#include "Objects/SpriteObjects.h"
#include "Objects/TextMesh.h"

#include <algorithm>
#include <cfloat>

// Works out which menu row, and which binding column, lies under the pointer, and makes the
// overlay pointer sprite. RowBounds joins the boxes of a row's texts, and IsPointerOverRow tests
// the overlay mouse position against that box. On each frame the mouse moved,
// NavigateMenuMouseHover uses that test to move gNav's selection, and MenuColumnUnderPointer gives
// hoveredColumn for binding rows. The pointer sprite follows the mouse every frame, fading in
// while the mouse was used last and out while the gamepad was.
static constexpr float kHoverMargin = 5; // rows are easier to hit a little above and below
static constexpr float kColumnHalfWidth = 85;
static constexpr int kCursorSlot = 6100;
static constexpr float kCursorScale = 35;
static constexpr float kCursorStereoOffset = 4.5f;
static constexpr float kCursorFadeInSpeed = 8;
static constexpr float kCursorFadeOutSpeed = 4;

// The box of every text of a row, widened above and below.
static bool RowBounds(int row, TextMeshExtents* bounds)
{
    const MenuRow& r = gNav->rows[row];
    bool any = false;
    // The box starts inside out, so the first text's edges replace every bound through min and
    // max; a row with no texts leaves it inside out and any false.
    TextMeshExtents box = {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
    for (ObjNode* text : r.texts) {
        if (!text)
            continue;
        TextMeshExtents e;
        if (text->Genre == TEXTMESH_GENRE) {
            e = TextMesh_GetExtents(text);
        } else {
            // A slider track: its width around its centre, the row's height.
            float half = r.height * gNav->style.rowPitch / 2;
            // Example: row height 1 and rowPitch 38 give half 19, so a track at y 200 covers 181
            // to 219, and 400 to 520 across from centre 460 and width 120.
            e = {text->Position.y - half, text->Position.y + half, kSliderCenterX - kSliderTrackWidth / 2,
                 kSliderCenterX + kSliderTrackWidth / 2};
        }
        box.top = std::min(box.top, e.top);
        box.bottom = std::max(box.bottom, e.bottom);
        box.left = std::min(box.left, e.left);
        box.right = std::max(box.right, e.right);
        any = true;
    }
    // Only the top and bottom widen: a row spanning 100 to 130 is hit from 95 to 135, while its
    // width stays that of its texts.
    box.top -= kHoverMargin;
    box.bottom += kHoverMargin;
    *bounds = box;
    return any;
}

bool IsPointerOverRow(int row)
{
    if (!gNav || row < 0 || row >= gNav->numRows)
        return false;
    TextMeshExtents box;
    if (!RowBounds(row, &box))
        return false;
    // The pointer is compared directly with the text extents, in overlay coordinates.
    SDL_FPoint p = GetMouseOverlayPosition();
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

int MenuColumnUnderPointer(int row)
{
    const MenuItem* item = gNav->rows[row].item;
    // Rows other than the binding kinds, which run from kMIKeyBind to kMIMouseBind, count as a
    // single column 0.
    if (item->type < kMIKeyBind || item->type > kMIMouseBind)
        return 0;
    float x = GetMouseOverlayPosition().x;
    // Each column is a band 170 wide around its centre; the first band holding x wins, and a
    // pointer between bands gives -1.
    for (int column = 0; column < BindingColumnCount(item->type); column++) {
        float centre = BindingColumnX(item->type, column);
        if (x >= centre - kColumnHalfWidth && x <= centre + kColumnHalfWidth)
            return column;
    }
    return -1;
}

bool NavigateMenuMouseHover()
{
    // Without motion this frame the earlier hover state stands, so a still pointer neither takes
    // nor drops the selection the keyboard made.
    if (!gMouseMotionNow)
        return gNav->mouseMode == kMouseHovering;

    // The pointer counts as wandering until a visible, selectable row under it claims it; the
    // first such row wins.
    gNav->mouseMode = kMouseWandering;
    for (int row = 0; row < gNav->numRows; row++) {
        const MenuRow& r = gNav->rows[row];
        if ((r.layoutFlags & kMILayoutFlag_Hidden) || !IsMenuItemSelectable(r.item) || !IsPointerOverRow(row))
            continue;
        gNav->mouseMode = kMouseHovering;
        gNav->hoveredColumn = MenuColumnUnderPointer(row);
        if (row != gNav->selectedRow) {
            int old = gNav->selectedRow;
            gNav->selectedRow = row;
            // A pointer between columns gives -1, which the selection turns into column 0.
            gNav->selectedColumn = std::max(0, gNav->hoveredColumn);
            gNav->sliderRefused = false;
            UpdateMenuHighlight(old);
            // Only a change of row plays the sound; hovering the row already selected is silent.
            PlayMenuEffect(kMenuEffect_CursorMove);
        }
        return true;
    }
    if (gNav->mouseMode != kMouseWandering)
        FatalAssertion("NavigateMenuMouseHover", __LINE__, "gNav->mouseState == kMouseWandering");
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The pointer
// ---------------------------------------------------------------------------------------------------

static void MoveMouseCursor(ObjNode* cursor)
{
    SDL_FPoint p = GetMouseOverlayPosition();
    cursor->Position.x = p.x;
    cursor->Position.y = p.y;
    // Example: at 8 per second the pointer is fully shown after 0.125 s of mouse use, and gone
    // 0.25 s after the gamepad takes over.
    if (!gGamepadLastUsed)
        cursor->Tint.a = std::min(1.0f, cursor->Tint.a + kCursorFadeInSpeed * gFrameSeconds);
    else
        cursor->Tint.a = std::max(0.0f, cursor->Tint.a - kCursorFadeOutSpeed * gFrameSeconds);
}

ObjNode* MakeMouseCursorObject()
{
    if (gNumSpritesInGroupList[SPRITE_GROUP_CURSOR] == 0)
        FatalAssertion("MakeMouseCursorObject", __LINE__, "gNumSpritesInGroupList[SPRITE_GROUP_CURSOR] != 0");
    SDL_FPoint p = GetMouseOverlayPosition();
    ObjectDefinition def = {};
    def.artGroup = SPRITE_GROUP_CURSOR;
    def.artIndex = 0;
    def.position = {p.x, p.y, 0};
    def.slot = kCursorSlot;
    def.scale = kCursorScale;
    // Runs while paused, so the pointer also works in pause menus.
    def.statusFlags = NODEBIT_RUNS_WHEN_PAUSED | NODEBIT_NO_CULLING;
    def.moveProc = MoveMouseCursor;
    ObjNode* cursor = MakeSpriteObject(&def, false);
    if (!cursor)
        return nullptr;
    cursor->StereoOffset = kCursorStereoOffset;
    // Starts invisible and fades in through MoveMouseCursor.
    cursor->Tint.a = 0;
    MakeOverlayOnly(cursor);
    return cursor;
}
