/*
 * Builds the natural-world meshes from a few primitives (Sphere, Lathe, Tube, quads, Cylinder,
 * Ellipsoid), reshaped with Deform and seeded noise and finished with SmoothNormals or Facet.
 * Every random choice goes through RandomIn keyed by (seed, item index, property slot), so the
 * same arguments always give the same mesh, and adding items leaves the earlier ones unchanged.
 * The broadleaf crown comes in two forms that share PlaceCrownLumps and LumpSurface.
 * DenseLumpyCrownMesh keeps whole 9 x 6 lumps. LumpyCrownMesh uses 7 x 5 lumps, drops faces buried
 * in a neighbour (tested with LumpField), and then pins its points to the extremes LumpExtremes
 * takes from 9 x 6 lumps.
 */
#include "DataForge/Content/ModelsNature.h"

#include "3D/MetaObjects.h"

#include <algorithm>
#include <cmath>

// A random number in [low, high) that depends only on (seed, a, b).
static float RandomIn(uint32_t seed, int a, int b, float low, float high)
{
    // Callers pass the item index as a and a per-property slot as b, so each property of each item
    // gets its own draw. For example, low 0.5, high 1.1 and a hash of 0.5 give 0.8.
    return low + (high - low) * Hash01(a, b, 77, seed);
}

// Two-sided: appends a mirrored copy so back faces show without the renderer's help.
static void MakeTwoSided(Mesh& mesh)
{
    // The copy is taken before flipping so the front keeps its winding. After Append the mirrored
    // points follow the originals, which LeafCardsMesh relies on when it copies normals across the
    // halves.
    Mesh back = mesh;
    FlipWinding(back);
    Append(mesh, back);
}

static Color8 ColorFrom(Rgb c)
{
    // Out-of-range channels saturate before scaling, and the 0.5 rounds to nearest: 0.5 gives
    // 127.5 + 0.5, so 128. Alpha is always opaque.
    auto byte = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

Mesh SkyDomeMesh(float radius)
{
    std::vector<Vec2> profile;
    const int rings = 8;
    // A skirt point 15% of the radius below the horizon, so the dome still covers the view when
    // the camera looks slightly down.
    profile.push_back({radius, -0.15f * radius});
    for (int k = 0; k <= rings; k++) {
        // k = 0 is the horizon (angle 0) and k = rings is the zenith (a quarter turn), giving 9
        // arc points above the skirt.
        float angle = kPi / 2 * float(k) / float(rings);
        profile.push_back({radius * DetCos(angle), radius * DetSin(angle)});
    }
    // Forces the zenith point onto the axis exactly, since the cosine of a quarter turn need not
    // come out as 0, so the lathe closes at the pole.
    profile.back().x = 0;
    Mesh dome = Lathe(profile, 16);
    // Replaces the lathe's v with height: the zenith (y = radius) gets 0, the horizon gets 1, and
    // the skirt at -0.15 radius would get 1.15, clamped to 1. This relies on uvs running parallel
    // to points.
    for (size_t i = 0; i < dome.points.size(); i++)
        dome.uvs[i].y = std::clamp(1 - dome.points[i].y / radius, 0.0f, 1.0f);
    FlipWinding(dome); // seen from the centre
    SmoothNormals(dome);
    return dome;
}

Mesh CloudLayerMesh(float uvRepeat)
{
    // Two-sided: the game shows it from below, tools from above.
    Mesh sheet = QuadXZ(1, 1, uvRepeat, true);
    MakeTwoSided(sheet);
    SmoothNormals(sheet);
    return sheet;
}

void AddSkyModels(ModelFileBuilder& file, const std::vector<Rgb>& skyStops, Rgb cloudTint, float cloudCover,
                  uint32_t seed)
{
    // The dome sits inside the far clip (scaled by the game to about 144 times its size).
    uint32_t sky = file.TexturedJpeg(
        "sky", [&] { return SkyTexture(32, 128, skyStops, seed); }, false);
    file.Add(0, {{SkyDomeMesh(95), sky}});
    // seed + 1 keeps the cloud noise from matching the sky texture's.
    uint32_t clouds = file.Textured(
        "clouds", [&] { return CloudTexture(256, cloudTint, cloudCover, seed + 1); },
        MO_MATERIAL_FLAG_ALWAYS_BLEND);
    file.Add(1, {{CloudLayerMesh(5), clouds}});
}

Mesh RockMesh(float radius, Vec3 stretch, float roughness, uint32_t seed)
{
    // A unit sphere, so the noise and the flattening below work in radius-free units and only the
    // last step scales by radius.
    Mesh rock = Sphere(1, 9, 6);
    Deform(rock, [&](Vec3 p) {
        // Noise is sampled at 1.3 times the point plus 5, so the pattern is fixed per seed and
        // direction.
        float n = Fbm3(p.x * 1.3f + 5, p.y * 1.3f + 5, p.z * 1.3f + 5, 3, seed);
        // Pushes each point in or out along its direction: a noise of 0.5 leaves it on the sphere,
        // and 1 moves it out by a factor of 1 + roughness.
        Vec3 q = p * (1 + roughness * (n - 0.5f) * 2);
        q = {q.x * stretch.x, q.y * stretch.y, q.z * stretch.z};
        // Squashes everything below -0.35 to a quarter of its depth: a bottom point at -1 ends at
        // -0.35 - 0.65 x 0.25, which is about -0.51.
        if (q.y < -0.35f)
            q.y = -0.35f + (q.y + 0.35f) * 0.25f;
        // Lifts the rock by 0.3 radius, so the flattening line sits at -0.05 radius, just under
        // the ground.
        return q * radius + Vec3{0, 0.3f * radius, 0};
    });
    // Facet runs instead of SmoothNormals, so each face keeps its own normal and the boulder reads
    // as chipped stone.
    Facet(rock);
    return rock;
}

Mesh TrunkMesh(float height, float radius, float lean, uint32_t seed)
{
    // A flared root 1.7 times the radius, tapering to half the radius at the top, with the profile
    // closing on the axis just above height.
    std::vector<Vec2> profile = {{radius * 1.7f, 0},      {radius * 1.15f, height * 0.06f},
                                 {radius, height * 0.2f}, {radius * 0.8f, height * 0.6f},
                                 {radius * 0.5f, height}, {0, height * 1.02f}};
    // The circumference sets the lathe's third argument: radius 10 gives about 62.8 and floor(62.8
    // / 40) = 1, while radius 20 gives about 125.7 and 3. The max keeps it at 1 or more.
    float around = 2 * kPi * radius;
    Mesh trunk = Lathe(profile, 8, std::max(1.0f, std::floor(around / 40)), height / 60);
    // The phase comes per seed, so trunks with different seeds wobble out of step.
    float phase = RandomIn(seed, 0, 0, 0, 2 * kPi);
    Deform(trunk, [&](Vec3 p) {
        // The lean grows with t squared: the base (t = 0) stays put, and the top moves by lean in
        // x and 0.3 lean in z.
        float t = p.y / height;
        // A sideways wobble of 8% of the radius, repeating about every 126 units of height (2 pi /
        // 0.05). It applies at the base too.
        float wobble = 0.08f * radius * DetSin(phase + p.y * 0.05f);
        return Vec3{p.x + lean * t * t + wobble, p.y, p.z + 0.3f * lean * t * t};
    });
    SmoothNormals(trunk);
    return trunk;
}

Mesh BranchMesh(Vec3 from, Vec3 to, float radiusFrom, float radiusTo)
{
    // Raising the midpoint by 12% of the length makes the branch arch upward.
    Vec3 middle = (from + to) * 0.5f + Vec3{0, 0.12f * Length(to - from), 0};
    Mesh branch = Tube({from, middle, to}, {radiusFrom, (radiusFrom + radiusTo) / 2, radiusTo}, 5);
    // Scales v in proportion to the branch's length, matching the trunk's height / 60.
    for (Vec2& uv : branch.uvs)
        uv.y *= Length(to - from) / 60;
    SmoothNormals(branch);
    return branch;
}

Mesh ConeTiersMesh(float baseY, float topY, float radius, int tiers, uint32_t seed)
{
    Mesh crown;
    // Tiers overlap because each is 2.2 steps tall. For example, baseY 0, topY 100 and 4 tiers
    // give a step of 20, so tier 3 spans 60 to 104, reaching 4 past topY.
    float step = (topY - baseY) / float(tiers + 1);
    for (int t = 0; t < tiers; t++) {
        // The radius shrinks linearly with the tier index: with 4 tiers the last tier has 1 - 0.55
        // x 3/4 = 0.5875 of the radius.
        float shrink = 1 - 0.55f * float(t) / float(tiers);
        float r = radius * shrink;
        float bottom = baseY + step * float(t);
        float top = bottom + step * 2.2f;
        // The profile starts on the axis half a step above the rim, runs down to the rim, and then
        // rises to the tip, so each tier's underside is hollowed like a drooping skirt.
        Mesh tier = Lathe({{0, bottom + step * 0.5f},
                           {r * 0.85f, bottom + step * 0.05f},
                           {r, bottom},
                           {r * 0.55f, bottom + (top - bottom) * 0.45f},
                           {0, top}},
                          10, 3, 2);
        // Each tier draws its own twist (slot 1), so the jagged edges of stacked tiers do not line
        // up.
        float twist = RandomIn(seed, t, 1, 0, 1);
        Deform(tier, [&](Vec3 p) {
            // Five lobes around the axis, swelling and pinching the radius by up to 12%.
            float jag = 1 + 0.12f * DetSin(DetAtan2(p.z, p.x) * 5 + twist * 6);
            return Vec3{p.x * jag, p.y, p.z * jag};
        });
        Append(crown, tier);
    }
    SmoothNormals(crown, 35);
    return crown;
}

// One lump of a broadleaf crown: a noisy sphere about `at`, `scale` times the crown's radii. Its
// surface in the direction `p` (a unit vector) lies at `at + p * reach(p)`, stretched by those radii.
struct CrownLump
{
    // The field compares against size, while LumpSurface multiplies radii by scale. These are the
    // same stretch, so LumpField is zero on the surface LumpSurface makes.
    Vec3 at, radii, size; // size = radii x scale, for the field
    float scale;
    // Per-lump noise seed (the crown's seed + 31 x index), so neighbouring lumps have different
    // bumps.
    uint32_t seed;
};

static std::vector<CrownLump> PlaceCrownLumps(Vec3 centre, Vec3 radii, int lumps, uint32_t seed)
{
    std::vector<CrownLump> placed;
    // Lump 0 is the central one: no outward offset, raised 0.1, and the largest at 0.7. Later
    // lumps sit 35% to 60% of the radii out, within 35% up or down, at 0.45 to 0.62 of the size.
    for (int i = 0; i < lumps; i++) {
        float angle = RandomIn(seed, i, 0, 0, 2 * kPi);
        float out = i == 0 ? 0 : RandomIn(seed, i, 1, 0.35f, 0.6f);
        float up = i == 0 ? 0.1f : RandomIn(seed, i, 2, -0.35f, 0.35f);
        float size = i == 0 ? 0.7f : RandomIn(seed, i, 3, 0.45f, 0.62f);
        Vec3 at = centre + Vec3{radii.x * out * DetCos(angle), radii.y * up, radii.z * out * DetSin(angle)};
        // Each lump's values come only from its own index, so raising the lump count leaves the
        // earlier lumps as they were.
        placed.push_back(
            {at, radii, {radii.x * size, radii.y * size, radii.z * size}, size, seed + uint32_t(i) * 31});
    }
    return placed;
}

static float LumpReach(const CrownLump& lump, Vec3 p)
{
    // Reach depends only on the direction p, and both LumpSurface and LumpField use it, so the
    // field and the surface agree.
    return 0.85f + 0.35f * Fbm3(p.x * 1.6f + 3, p.y * 1.6f, p.z * 1.6f, 2, lump.seed);
}

static Vec3 LumpSurface(const CrownLump& lump, Vec3 p)
{
    // Multiplied in this order so that the lumps' own points come out bit for bit as they always did.
    Vec3 q = p * LumpReach(lump, p);
    // Together with LumpReach this places the point at at + p x reach(p), stretched by radii x
    // scale.
    return lump.at + Vec3{q.x * lump.radii.x * lump.scale, q.y * lump.radii.y * lump.scale,
                          q.z * lump.radii.z * lump.scale};
}

// Below zero inside the lump, above outside; its gradient is the lump's outward normal.
static float LumpField(const CrownLump& lump, Vec3 x)
{
    // Maps x into the lump's unit space by dividing by size, so the field is measured in
    // lump-relative units, not world distance.
    Vec3 u = x - lump.at;
    u = {u.x / lump.size.x, u.y / lump.size.y, u.z / lump.size.z};
    float length = Length(u);
    // A point at the centre has no direction and returns -1 (inside). Otherwise, at unit-space
    // distance 1 in a direction whose reach is 0.9, the field is 0.1, just outside.
    return length < 1e-6f ? -1 : length - LumpReach(lump, u * (1 / length));
}

// The points that give the crown its box and its reach from the model's origin: the lumps as they
// were first made, each a 9 x 6 sphere. The game takes a tree's collision box, its culling box and its
// picking sphere from these, so the lighter surface keeps them exactly.
struct CrownExtremes
{
    Vec3 low, high; // the box's corners
    Vec3 onFace[6]; // a point on each face: -x, +x, -y, +y, -z, +z
    Vec3 farthest;  // the point farthest from the origin
};

static CrownExtremes LumpExtremes(const std::vector<CrownLump>& lumps)
{
    CrownExtremes e;
    bool first = true;
    float farthest = -1;
    for (const CrownLump& lump : lumps) {
        // The same 9 x 6 sphere that DenseLumpyCrownMesh deforms, so these extremes are exactly
        // the dense crown's points.
        for (Vec3 p : Sphere(1, 9, 6).points) {
            Vec3 x = LumpSurface(lump, p);
            float axes[3] = {x.x, x.y, x.z};
            for (int a = 0; a < 3; a++) {
                // The current bests are read back from onFace on each pass, so the six face points
                // are the only record kept.
                float lowest[3] = {e.onFace[0].x, e.onFace[2].y, e.onFace[4].z};
                float highest[3] = {e.onFace[1].x, e.onFace[3].y, e.onFace[5].z};
                // On the very first point, first fills all six faces with it, which gives the
                // comparisons a starting value.
                if (first || axes[a] < lowest[a])
                    e.onFace[2 * a] = x;
                if (first || axes[a] > highest[a])
                    e.onFace[2 * a + 1] = x;
            }
            first = false;
            // Reach is measured from the model's origin, not from the crown's centre.
            float reach = Length(x);
            if (reach > farthest) {
                farthest = reach;
                e.farthest = x;
            }
        }
    }
    e.low = {e.onFace[0].x, e.onFace[2].y, e.onFace[4].z};
    e.high = {e.onFace[1].x, e.onFace[3].y, e.onFace[5].z};
    return e;
}

// Moves the surface point nearest each extreme onto it (with its seam and pole twins), then keeps
// every other point inside the box and the reach.
static void PinToExtremes(Mesh& crown, const CrownExtremes& e)
{
    // A point moves at most once, so a later key cannot drag a point off an extreme that is
    // already pinned.
    std::vector<bool> pinned(crown.points.size(), false);
    // Seven keys: six face points and then the farthest point.
    std::vector<Vec3> keys(std::begin(e.onFace), std::end(e.onFace));
    keys.push_back(e.farthest);
    for (Vec3 key : keys) {
        size_t nearest = 0;
        float best = -1;
        for (size_t i = 0; i < crown.points.size(); i++) {
            float distance = Length(crown.points[i] - key);
            if (!pinned[i] && (best < 0 || distance < best)) {
                best = distance;
                nearest = i;
            }
        }
        Vec3 was = crown.points[nearest];
        // Moves every unpinned point at exactly the chosen position, so seam and pole duplicates
        // move together and the surface stays closed.
        for (size_t i = 0; i < crown.points.size(); i++) {
            if (!pinned[i] && Length(crown.points[i] - was) == 0) {
                crown.points[i] = key;
                pinned[i] = true;
            }
        }
    }
    float reach = Length(e.farthest);
    for (size_t i = 0; i < crown.points.size(); i++) {
        if (pinned[i])
            continue;
        Vec3& p = crown.points[i];
        // Unpinned points beyond the reach are pulled in to 0.9999 of it, so none ties or passes
        // the pinned farthest point.
        if (Length(p) > reach)
            p = p * (reach / Length(p) * 0.9999f);
        p = {std::clamp(p.x, e.low.x, e.high.x), std::clamp(p.y, e.low.y, e.high.y),
             std::clamp(p.z, e.low.z, e.high.z)};
    }
}

// Keeps the triangles that have an area and that some other lump does not wholly cover. The margin
// is more than a 7 x 5 lump's facets fall inside its smooth surface, so no covered triangle can show
// through a neighbour's facet.
static void DropCoveredTriangles(Mesh& lump, const std::vector<CrownLump>& lumps, size_t self)
{
    const float margin = 0.15f;
    // A point counts as covered when it lies more than the margin, in field units, inside some
    // lump other than self.
    auto covered = [&](Vec3 x) {
        for (size_t j = 0; j < lumps.size(); j++)
            if (j != self && LumpField(lumps[j], x) < -margin)
                return true;
        return false;
    };
    // The pole rows hold triangles with two corners on one point, which draw nothing. The crown is
    // drawn only (its hit shape is the dense crown), so leaving them out cannot change a pick.
    auto flat = [&](const uint32_t* corner) {
        const Vec3 &a = lump.points[corner[0]], &b = lump.points[corner[1]], &c = lump.points[corner[2]];
        return Length(a - b) == 0 || Length(b - c) == 0 || Length(c - a) == 0;
    };
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < lump.triangles.size(); t += 3) {
        const uint32_t* corner = &lump.triangles[t];
        if (flat(corner))
            continue;
        // A triangle is dropped only when all three corners are covered, so triangles straddling a
        // crease stay.
        if (!covered(lump.points[corner[0]]) || !covered(lump.points[corner[1]]) ||
            !covered(lump.points[corner[2]]))
            kept.insert(kept.end(), {corner[0], corner[1], corner[2]});
    }
    // Only the triangle list shrinks, and the points stay, so indices and the later point-by-point
    // passes remain valid.
    lump.triangles = std::move(kept);
}

Mesh DenseLumpyCrownMesh(Vec3 centre, Vec3 radii, int lumps, uint32_t seed)
{
    Mesh crown;
    for (const CrownLump& lump : PlaceCrownLumps(centre, radii, lumps, seed)) {
        Mesh sphere = Sphere(1, 9, 6);
        Deform(sphere, [&](Vec3 p) { return LumpSurface(lump, p); });
        // UVs are wrapped spherically about each lump's own centre.
        MapSpherical(sphere, lump.at, 2, 2);
        Append(crown, sphere);
    }
    SmoothNormals(crown);
    return crown;
}

Mesh LumpyCrownMesh(Vec3 centre, Vec3 radii, int lumps, uint32_t seed)
{
    // Coarser lumps than the 9 x 6 the crown was first made of, without the faces buried inside a
    // neighbour: the depth buffer still draws the creases where lumps meet.
    std::vector<CrownLump> placed = PlaceCrownLumps(centre, radii, lumps, seed);
    Mesh crown;
    for (size_t i = 0; i < placed.size(); i++) {
        Mesh lump = Sphere(1, 7, 5);
        Deform(lump, [&](Vec3 p) { return LumpSurface(placed[i], p); });
        MapSpherical(lump, placed[i].at, 2, 2);
        // Runs before Append, so the triangles tested are this lump's alone and i matches its
        // entry in placed.
        DropCoveredTriangles(lump, placed, i);
        Append(crown, lump);
    }
    SmoothNormals(crown);
    // Pinning runs after SmoothNormals and moves points only, using extremes from the 9 x 6 lumps
    // rather than from this coarser mesh.
    PinToExtremes(crown, LumpExtremes(placed));
    return crown;
}

Mesh LeafCardsMesh(Vec3 centre, Vec3 radii, int cards, float cardSize, uint32_t seed)
{
    Mesh crown;
    for (int i = 0; i < cards; i++) {
        Mesh card = QuadXY(cardSize / 2, cardSize);
        Translate(card, {0, -cardSize / 2, 0});
        // A tilt of up to 0.9 radians about x, then a random turn about y.
        RotateX(card, RandomIn(seed, i, 0, -0.9f, 0.9f));
        RotateY(card, RandomIn(seed, i, 1, 0, 2 * kPi));
        float angle = RandomIn(seed, i, 2, 0, 2 * kPi);
        float up = RandomIn(seed, i, 3, -0.8f, 0.9f);
        // Keeps each card on or inside the ellipsoid: up 0.6 gives sqrt(0.64) = 0.8, scaled to
        // between 0.4 and 0.8 out. The max guards the square root against a negative value.
        float out = std::sqrt(std::max(0.0f, 1 - up * up)) * RandomIn(seed, i, 4, 0.5f, 1.0f);
        Translate(card,
                  centre + Vec3{radii.x * out * DetCos(angle), radii.y * up, radii.z * out * DetSin(angle)});
        Append(crown, card);
    }
    SmoothNormals(crown);
    // Leaves lit as a mass: normals point out of the crown rather than off each card.
    for (size_t i = 0; i < crown.points.size(); i++) {
        Vec3 d = crown.points[i] - centre;
        // Overwrites the smoothed normals with the direction from the centre in ellipsoid-scaled
        // space, so a card high on a flattened crown still faces mostly up.
        crown.normals[i] = Normalize({d.x / radii.x, d.y / radii.y, d.z / radii.z});
    }
    MakeTwoSided(crown);
    // The mirrored copy fills the second half of the points, so each back point copies the normal
    // of its front twin, and both faces light alike.
    for (size_t i = crown.points.size() / 2; i < crown.points.size(); i++)
        crown.normals[i] = crown.normals[i - crown.points.size() / 2];
    return crown;
}

Mesh FrondsMesh(int fronds, float height, float length, float width, float droop, uint32_t seed)
{
    Mesh all;
    // Five steps give 6 rows of 3 points and 20 triangles a frond, each side.
    const int steps = 5;
    for (int f = 0; f < fronds; f++) {
        // Fronds are spaced evenly around the axis, each turned by up to 0.2 radians either way.
        float angle = 2 * kPi * float(f) / float(fronds) + RandomIn(seed, f, 0, -0.2f, 0.2f);
        float rise = RandomIn(seed, f, 1, 0.5f, 1.1f);
        float len = length * RandomIn(seed, f, 2, 0.8f, 1.15f);
        Mesh frond;
        for (int s = 0; s <= steps; s++) {
            float t = float(s) / steps;
            float x = len * t;
            // A parabola: the frond rises at rise x len at first and bends down by droop x len x t
            // squared.
            float y = height + len * (rise * t - droop * t * t);
            // The width goes from about 0.37 width at t = 0 (sine of 0.05 pi is about 0.156) to
            // 0.25 width at the tip, where the argument clamps to pi and the sine is 0.
            float w = width * (0.25f + 0.75f * DetSin(kPi * std::min(1.0f, t * 1.1f + 0.05f)));
            frond.points.push_back({x, y, -w});
            // The middle point drops by 0.3 w, giving the strip a V-shaped cross-section with a
            // keel below.
            frond.points.push_back({x, y - w * 0.3f, 0});
            frond.points.push_back({x, y, w});
            frond.uvs.insert(frond.uvs.end(), {{0, t}, {0.5f, t}, {1, t}});
            if (s < steps) {
                // Row s holds points b to b + 2 and row s + 1 holds b + 3 to b + 5. The four
                // triangles join the two rows across both halves of the V.
                uint32_t b = uint32_t(s) * 3;
                frond.triangles.insert(frond.triangles.end(), {b, b + 1, b + 3, b + 3, b + 1, b + 4, b + 1,
                                                               b + 2, b + 4, b + 4, b + 2, b + 5});
            }
        }
        // Each frond is built along +x and then turned to its angle.
        RotateY(frond, angle);
        Append(all, frond);
    }
    SmoothNormals(all);
    // This does what MakeTwoSided does, written inline.
    Mesh back = all;
    FlipWinding(back);
    Append(all, back);
    return all;
}

Mesh HangingMossMesh(int strands, float height, float length, float width, float droop, uint32_t seed)
{
    // FrondsMesh's strands, drawn with three steps and a pointed tip: hanging almost straight down
    // they need no more. The tip is the old strand's lowest point, so the crown's box keeps its foot.
    Mesh all;
    // Rows at s = 0, 1 and 2 hold two points each, and the tip is a single point at s = 3.
    const int steps = 3;
    for (int f = 0; f < strands; f++) {
        float angle = 2 * kPi * float(f) / float(strands) + RandomIn(seed, f, 0, -0.2f, 0.2f);
        float rise = RandomIn(seed, f, 1, 0.5f, 1.1f);
        float len = length * RandomIn(seed, f, 2, 0.8f, 1.15f);
        Mesh strand;
        for (int s = 0; s <= steps; s++) {
            float t = float(s) / steps;
            float x = len * t;
            float y = height + len * (rise * t - droop * t * t);
            float w = width * (0.25f + 0.75f * DetSin(kPi * std::min(1.0f, t * 1.1f + 0.05f)));
            if (s == steps) {
                // The tip takes the frond's middle-point formula at t = 1, the old strand's lowest
                // point.
                strand.points.push_back({x, y - w * 0.3f, 0});
                strand.uvs.push_back({0.5f, t});
                // At s = 3, b is 4, so the tip triangle joins the last row's points 4 and 5 to the
                // tip at 6.
                uint32_t b = uint32_t(s - 1) * 2;
                strand.triangles.insert(strand.triangles.end(), {b, b + 1, b + 2});
                break;
            }
            // Without a middle point the strand is flat across, and two rows add two triangles.
            strand.points.insert(strand.points.end(), {{x, y, -w}, {x, y, w}});
            strand.uvs.insert(strand.uvs.end(), {{0, t}, {1, t}});
            if (s > 0) {
                uint32_t b = uint32_t(s - 1) * 2;
                strand.triangles.insert(strand.triangles.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
            }
        }
        RotateY(strand, angle);
        Append(all, strand);
    }
    SmoothNormals(all);
    Mesh back = all;
    FlipWinding(back);
    Append(all, back);
    return all;
}

Mesh SpikeClusterMesh(int spikes, float height, float spread, float thickness, Rgb base, Rgb tip,
                      uint32_t seed)
{
    // A low mound at the base: 0.35 spread wide and 0.15 height tall.
    Mesh cluster = Ellipsoid({spread * 0.35f, height * 0.15f, spread * 0.35f}, 8, 5);
    for (int i = 0; i < spikes; i++) {
        float angle = RandomIn(seed, i, 0, 0, 2 * kPi);
        float lean = RandomIn(seed, i, 1, 0.1f, 0.75f);
        float len = height * RandomIn(seed, i, 2, 0.6f, 1.0f);
        // A radius tapering to 0 makes each spike a cone, 0.7 to 1.2 times the thickness at the
        // base.
        Mesh spike = Cylinder(thickness * RandomIn(seed, i, 3, 0.7f, 1.2f), 0, len, 5, false);
        RotateZ(spike, -lean);
        RotateY(spike, angle);
        // Each spike's foot moves 0.2 spread out from the centre along its angle.
        Translate(spike, {spread * 0.2f * DetCos(angle), 0, spread * 0.2f * DetSin(angle)});
        Append(cluster, spike);
    }
    SmoothNormals(cluster, 40);
    // The colour blends from base at y = 0 to tip at 0.9 height.
    PaintByHeight(cluster, 0, ColorFrom(base), height * 0.9f, ColorFrom(tip));
    return cluster;
}

Mesh FlowerPatchMesh(int flowers, float spread, float height, Rgb petal, Rgb centre, uint32_t seed)
{
    Mesh patch;
    Rgb stemColor = {0.25f, 0.5f, 0.15f};
    for (int i = 0; i < flowers; i++) {
        // The square root of a uniform draw spreads flowers evenly over the disc's area rather
        // than crowding the centre.
        float angle = RandomIn(seed, i, 0, 0, 2 * kPi), out = spread * std::sqrt(RandomIn(seed, i, 1, 0, 1));
        float h = height * RandomIn(seed, i, 2, 0.6f, 1.0f);
        Vec3 at = {out * DetCos(angle), 0, out * DetSin(angle)};
        // The stem tapers from 0.03 to 0.02 of height in radius.
        Mesh stem = Cylinder(height * 0.03f, height * 0.02f, h, 4, false);
        Translate(stem, at);
        SmoothNormals(stem);
        Paint(stem, ColorFrom(stemColor));
        Append(patch, stem);

        // Five petals as a flat star, and a raised centre.
        std::vector<Vec2> star;
        for (int k = 0; k < 10; k++) {
            float a = 2 * kPi * float(k) / 10;
            // The ten points alternate between 1 and 0.45 of the petal radius (0.28 height),
            // making a five-pointed star.
            float r = (k % 2 == 0 ? 1.0f : 0.45f) * height * 0.28f;
            star.push_back({r * DetCos(a), r * DetSin(a)});
        }
        Mesh bloom = Extrude(star, height * 0.03f);
        // A quarter turn about x with up to 0.3 radians of random tilt, so blooms do not all face
        // the same way.
        RotateX(bloom, -kPi / 2 + RandomIn(seed, i, 3, -0.3f, 0.3f));
        Translate(bloom, at + Vec3{0, h, 0});
        SmoothNormals(bloom, 30);
        // The petal colour is shaded by 0.85 to 1.1 per flower.
        Paint(bloom, ColorFrom(Shade(petal, RandomIn(seed, i, 4, 0.85f, 1.1f))));
        Append(patch, bloom);

        Mesh heart = Sphere(height * 0.08f, 6, 4);
        // The centre sits 0.02 height above the stem's top.
        Translate(heart, at + Vec3{0, h + height * 0.02f, 0});
        SmoothNormals(heart);
        Paint(heart, ColorFrom(centre));
        Append(patch, heart);
    }
    return patch;
}

Mesh ReedsMesh(int stalks, float height, float spread, uint32_t seed)
{
    Mesh reeds;
    for (int i = 0; i < stalks; i++) {
        float angle = RandomIn(seed, i, 0, 0, 2 * kPi), out = spread * std::sqrt(RandomIn(seed, i, 1, 0, 1));
        float h = height * RandomIn(seed, i, 2, 0.65f, 1.0f);
        // The lean is up to 12% of the stalk's own height in x, and half that in z.
        float lean = RandomIn(seed, i, 3, -0.12f, 0.12f) * h;
        Vec3 root = {out * DetCos(angle), 0, out * DetSin(angle)};
        Vec3 top = root + Vec3{lean, h, lean * 0.5f};
        // The midpoint bends a further 0.2 lean in x, while the radius tapers from 0.02 h to 0.008
        // h.
        Mesh stalk = Tube({root, (root + top) * 0.5f + Vec3{lean * 0.2f, 0, 0}, top},
                          {h * 0.02f, h * 0.015f, h * 0.008f}, 4);
        SmoothNormals(stalk);
        PaintByHeight(stalk, 0, ColorFrom({0.3f, 0.42f, 0.15f}), h, ColorFrom({0.55f, 0.6f, 0.3f}));
        Append(reeds, stalk);
        // Two of every three stalks get a head (i = 0 and 1 of each 3), and every third one is
        // bare.
        if (i % 3 != 2) { // a cattail head on most stalks
            Mesh head = Ellipsoid({h * 0.04f, h * 0.11f, h * 0.04f}, 6, 4);
            // The head is centred 80% of the way up the stalk.
            Translate(head, root + (top - root) * 0.8f);
            SmoothNormals(head);
            Paint(head, ColorFrom({0.38f, 0.22f, 0.1f}));
            Append(reeds, head);
        }
    }
    return reeds;
}

Mesh GrassTuftMesh(int cards, float height, float radius, uint32_t seed)
{
    Mesh tuft;
    for (int i = 0; i < cards; i++) {
        Mesh card = QuadXY(radius, height * RandomIn(seed, i, 0, 0.75f, 1.0f));
        RotateX(card, RandomIn(seed, i, 1, -0.25f, 0.25f));
        // Cards are spread over half a turn, since a two-sided card faces both ways: 4 cards sit
        // near 0, 45, 90 and 135 degrees.
        RotateY(card, kPi * float(i) / float(cards) + RandomIn(seed, i, 2, -0.2f, 0.2f));
        Translate(card, {RandomIn(seed, i, 3, -0.3f, 0.3f) * radius, 0,
                         RandomIn(seed, i, 4, -0.3f, 0.3f) * radius});
        Append(tuft, card);
    }
    SmoothNormals(tuft);
    for (Vec3& n : tuft.normals)
        n = Normalize(n + Vec3{0, 1.5f, 0});
    // Runs after the tilt, so the mirrored copy starts from the tilted normals.
    MakeTwoSided(tuft);
    return tuft;
}

Mesh TwigsMesh(int twigs, float height, float spread, Rgb wood, Rgb tip, uint32_t seed)
{
    Mesh bush;
    for (int i = 0; i < twigs; i++) {
        float angle = 2 * kPi * float(i) / float(twigs) + RandomIn(seed, i, 0, -0.3f, 0.3f);
        float h = height * RandomIn(seed, i, 1, 0.6f, 1.0f);
        float out = spread * RandomIn(seed, i, 2, 0.5f, 1.0f);
        Vec3 dir = {DetCos(angle), 0, DetSin(angle)};
        // The bend point is 45% of the way out and 55% of the way up. The tip is the full distance
        // out at full twig height.
        Vec3 mid = dir * (out * 0.45f) + Vec3{0, h * 0.55f, 0};
        Vec3 end = dir * out + Vec3{0, h, 0};
        Mesh twig = Tube({{0, 0, 0}, mid, end}, {height * 0.04f, height * 0.025f, height * 0.006f}, 4);
        Append(bush, twig);
        // A side shoot from the middle.
        Vec3 side = mid + Vec3{-dir.z, 0, dir.x} * (out * 0.35f) + Vec3{0, h * 0.3f, 0};
        Append(bush,
               Tube({mid, (mid + side) * 0.5f, side}, {height * 0.02f, height * 0.012f, height * 0.004f}, 4));
    }
    // The tubes are smoothed once, together, after all of them are appended.
    SmoothNormals(bush);
    PaintByHeight(bush, 0, ColorFrom(wood), height, ColorFrom(tip));
    return bush;
}

// A capsule-topped column along +Y with u around and v up.
static Mesh Column(float height, float radius, int segments)
{
    // A foot slightly narrower than the radius, full radius from 5% of the height up to height -
    // radius, and then a rounded cap.
    std::vector<Vec2> profile = {
        {0, 0}, {radius * 0.9f, 0}, {radius, height * 0.05f}, {radius, height - radius}};
    // Three arc steps, from just past the cap's start to a quarter turn, whose last point is at
    // height.
    for (int k = 1; k <= 3; k++) {
        float a = kPi / 2 * float(k) / 3;
        profile.push_back({radius * DetCos(a), height - radius + radius * DetSin(a)});
    }
    profile.back().x = 0;
    // The last argument grows with slenderness: height 300 and radius 20 give 300 / 60 = 5.
    return Lathe(profile, segments, 1, height / (radius * 3));
}

Mesh SaguaroMesh(float height, float radius, int arms, uint32_t seed)
{
    Mesh cactus = Column(height, radius, 12);
    for (int a = 0; a < arms; a++) {
        float angle = RandomIn(seed, a, 0, 0, 2 * kPi) + kPi * float(a);
        // Each arm leaves the trunk 30% to 50% of the way up and reaches 1.9 to 2.5 radii out.
        float y0 = height * RandomIn(seed, a, 1, 0.3f, 0.5f);
        float reach = radius * RandomIn(seed, a, 2, 1.9f, 2.5f);
        float up = height * RandomIn(seed, a, 3, 0.22f, 0.35f);
        float r = radius * 0.62f;
        // Adding r to the height leaves room for the capsule cap.
        Mesh arm = Column(up + r, r, 10);
        // The upright starts 0.4 radius above y0, just below where the elbow ends at 0.5 radius,
        // so the two overlap and show no gap.
        Translate(arm, {reach, y0 + radius * 0.4f, 0});
        // The elbow runs out from the trunk's axis, level at first, and then curves up into the
        // upright.
        Mesh elbow = Tube({{0, y0, 0},
                           {reach * 0.6f, y0, 0},
                           {reach * 0.95f, y0 + radius * 0.15f, 0},
                           {reach, y0 + radius * 0.5f, 0}},
                          {r, r, r, r}, 10);
        for (Vec2& uv : elbow.uvs)
            uv.y *= 0.5f;
        Append(arm, elbow);
        // The arm is built along +x and then turned to its angle.
        RotateY(arm, angle);
        Append(cactus, arm);
    }
    SmoothNormals(cactus);
    return cactus;
}

Mesh BarrelCactusMesh(float radius, float height)
{
    std::vector<Vec2> profile = {{0, 0},
                                 {radius * 0.75f, 0},
                                 {radius, height * 0.35f},
                                 {radius * 0.85f, height * 0.8f},
                                 {radius * 0.4f, height},
                                 {0, height * 0.96f}};
    Mesh barrel = Lathe(profile, 16, 1, 1);
    Deform(barrel, [&](Vec3 p) {
        // Twelve ribs, each swelling the radius by up to 8%.
        float ribs = 1 + 0.08f * DetCos(DetAtan2(p.z, p.x) * 12);
        return Vec3{p.x * ribs, p.y, p.z * ribs};
    });
    SmoothNormals(barrel);
    return barrel;
}

Mesh PadCactusMesh(int pads, float size, uint32_t seed)
{
    Mesh cactus;
    struct Pad
    {
        Vec3 at;
        float tilt, turn, scale;
    };
    // The root pad's centre is at 0.55 size, its half-height, so its bottom rests on y = 0.
    std::vector<Pad> placed = {{{0, size * 0.55f, 0}, 0, 0, 1}};
    for (int i = 1; i < pads; i++) {
        // Pads form a binary tree: pads 1 and 2 grow from pad 0, pads 3 and 4 from pad 1, and pads
        // 5 and 6 from pad 2.
        const Pad& parent = placed[size_t(i - 1) / 2];
        float side = (i % 2) ? 1.0f : -1.0f;
        // Odd children tilt one way and even children the other, each on top of its parent's tilt.
        float tilt = parent.tilt + side * RandomIn(seed, i, 0, 0.35f, 0.7f);
        float s = parent.scale * 0.78f;
        // Each child sits 0.9 size x its own scale along its tilted up direction, found by
        // rotating (0, 1) by the tilt about z.
        Vec3 at = parent.at + Vec3{-DetSin(tilt) * size * 0.9f * s, DetCos(tilt) * size * 0.9f * s, 0};
        // The turn rotates only the child's own ellipsoid and does not pass to its children.
        placed.push_back({at, tilt, RandomIn(seed, i, 1, -0.5f, 0.5f), s});
    }
    for (const Pad& pad : placed) {
        Mesh p =
            Ellipsoid({size * 0.38f * pad.scale, size * 0.55f * pad.scale, size * 0.1f * pad.scale}, 10, 6);
        RotateZ(p, pad.tilt);
        RotateY(p, pad.turn);
        Translate(p, pad.at);
        Append(cactus, p);
    }
    SmoothNormals(cactus);
    return cactus;
}

Mesh CrystalClusterMesh(int shards, float height, uint32_t seed)
{
    Mesh cluster;
    for (int i = 0; i < shards; i++) {
        // Shard 0 is the full-height centre and stays upright. The others are 40% to 75% of the
        // height.
        float h = height * (i == 0 ? 1.0f : RandomIn(seed, i, 0, 0.4f, 0.75f));
        float r = h * RandomIn(seed, i, 1, 0.13f, 0.18f);
        // A six-sided prism from 0.1 h below the ground to 0.72 h, tapering to a point at h.
        Mesh shard = Lathe({{0, -h * 0.1f}, {r, -h * 0.1f}, {r, h * 0.72f}, {0, h}}, 6, 1, 1);
        RotateY(shard, RandomIn(seed, i, 2, 0, 1));
        if (i > 0) {
            RotateZ(shard, RandomIn(seed, i, 3, 0.35f, 0.8f));
            // Tilted shards are spread evenly around. Since i > 0 here, shards is at least 2, so
            // shards - 1 is never zero.
            RotateY(shard, 2 * kPi * float(i) / float(shards - 1) + RandomIn(seed, i, 4, -0.3f, 0.3f));
        }
        Append(cluster, shard);
    }
    // Facet gives flat faces for hard crystal edges.
    Facet(cluster);
    return cluster;
}

Mesh MushroomCapMesh(float radius, float stemHeight, float tilt)
{
    // The profile starts on the axis just under stemHeight, runs out to the rim at full radius,
    // and domes up to 0.68 radius above stemHeight.
    std::vector<Vec2> profile = {{0, stemHeight - radius * 0.05f},
                                 {radius * 0.85f, stemHeight - radius * 0.1f},
                                 {radius, stemHeight - radius * 0.05f},
                                 {radius * 0.95f, stemHeight + radius * 0.25f},
                                 {radius * 0.65f, stemHeight + radius * 0.55f},
                                 {0, stemHeight + radius * 0.68f}};
    Mesh cap = Lathe(profile, 14, 1, 1);
    // The planar map spans 2 radii, the cap's full width. It runs before the tilt, so the texture
    // tilts with the cap.
    MapPlanarXZ(cap, radius * 2);
    RotateZ(cap, tilt);
    SmoothNormals(cap, 60);
    return cap;
}

Mesh MushroomStemMesh(float radius, float height)
{
    // The base flares to 1.4 radius, and the top closes flat at height.
    Mesh stem =
        Lathe({{radius * 1.4f, 0}, {radius, height * 0.2f}, {radius * 0.85f, height}, {0, height}}, 10, 1, 1);
    SmoothNormals(stem);
    return stem;
}

Mesh PodMesh(float radius, float height, uint32_t seed)
{
    // The body bulges to full radius at 35% of the height, narrows to a 0.35-radius neck, and
    // opens at a 0.45-radius lip. The profile then turns back inside, down to 0.75 height, lining
    // the open mouth.
    std::vector<Vec2> profile = {{0, 0},
                                 {radius * 0.7f, height * 0.05f},
                                 {radius, height * 0.35f},
                                 {radius * 0.8f, height * 0.62f},
                                 {radius * 0.35f, height * 0.8f},
                                 {radius * 0.45f, height},
                                 {radius * 0.3f, height * 0.97f},
                                 {radius * 0.2f, height * 0.75f}};
    Mesh pod = Lathe(profile, 12, 2, 1);
    // A random phase per seed sets where the six lobes fall.
    float phase = RandomIn(seed, 0, 0, 0, 6);
    Deform(pod, [&](Vec3 p) {
        float lobes = 1 + 0.1f * DetSin(DetAtan2(p.z, p.x) * 6 + phase);
        return Vec3{p.x * lobes, p.y, p.z * lobes};
    });
    SmoothNormals(pod);
    return pod;
}
