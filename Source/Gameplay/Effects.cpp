// Effects.cpp: the named effects built on the particle engine. One-off effects make a fresh group per
// call; continuous ones follow the emitter pattern with the EffectEmitter their owner keeps.
//
// Random numbers are drawn in the order the fields are listed (brace initialisers evaluate left to right),
// so a replayed game sees the same effects.
#include "Core/Random.h"
#include "Gameplay/EffectsLocal.h"
#include "Sound/GameSound.h"
#include "Terrain/Terrain.h"
#include "Terrain/Water.h"

#include <cmath>

// Fills a group spec from the numbers each effect passes. Blending always starts from the source
// alpha; additive effects add onto what is already drawn (destination ONE), so fire and sparks
// glow, while the others cover it by their alpha.
static ParticleGroupSpec GroupSpec(uint32_t flags, float gravity, float baseSize, float shrinkRate,
                                   float fadeSpeed, int texture, bool additive)
{
    ParticleGroupSpec def = {};
    def.flags = flags;
    def.gravity = gravity;
    def.baseSize = baseSize;
    def.shrinkRate = shrinkRate;
    def.fadeSpeed = fadeSpeed;
    def.spriteIndex = uint8_t(texture);
    def.blendSource = EFFECT_BLEND_SRC_ALPHA;
    def.blendDest = additive ? EFFECT_BLEND_ONE : EFFECT_BLEND_ONE_MINUS_SRC_ALPHA;
    return def;
}

static ParticleSpec Particle(const Point3D* position, const Vector3D* velocity, float scale, float spin,
                             float spinRate, float alpha)
{
    // The group is left at -1 so each caller sets it itself. The spec holds pointers to the
    // caller's position and velocity, so those must still exist when the particle is added.
    return ParticleSpec{-1, position, velocity, scale, spin, spinRate, alpha};
}

// One-off effects that ask for more than a group holds go on in a fresh group like the full one, so a
// ring stays whole and a burst keeps its count. False when no group can be had.
static bool AddSpreading(const ParticleGroupSpec& def, int16_t* group, ParticleSpec* particle)
{
    // AddParticleToGroup returns true when the particle could not be added, so a false result here
    // means it went in and the call reports success.
    particle->group = *group;
    if (!AddParticleToGroup(particle))
        return true;
    *group = CreateParticleGroup(&def);
    if (*group == -1)
        return false;
    particle->group = *group;
    // The particle is tried once in the fresh group. A second refusal is reported as failure, and
    // the caller's loop stops.
    return !AddParticleToGroup(particle);
}

// ---------------------------------------------------------------------------------------------------------
// The player's effects
// ---------------------------------------------------------------------------------------------------------

void KickUpGroundDust(ObjNode*, EffectEmitter* emitter)
{
    // EmitterIsDue spaces out the puffs: nothing is added until 0.04 seconds have gone by.
    if (!EmitterIsDue(emitter, 0.04f))
        return;
    ParticleGroupSpec def =
        GroupSpec(PGROUP_BOUNCE | PGROUP_FACE_EACH, 1000, 10, -2, 1.0f, PARTICLE_SObjType_GroundDust, false);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    // The puffs are placed at gWorkPos, not at the node passed in, and 10 units above the terrain
    // height there, so they start just clear of the ground.
    float x = gWorkPos.x, z = gWorkPos.z;
    float ground = TerrainHeightAt(x, z);
    for (int i = 0; i < 3; i++) {
        Point3D p = {x + RandomSigned() * 5, ground + 10 + RandomUnit() * 5, z + RandomSigned() * 5};
        // Gravity 1000 against an upward speed of up to 400, with PGROUP_BOUNCE, makes each puff
        // hop briefly and settle.
        Vector3D v = {RandomSigned() * 90, RandomUnit() * 400, RandomSigned() * 90};
        float scale = RandomUnit() * 0.5f + 1;
        float spin = RandomUnit() * PI2;
        float spinRate = RandomSigned() * 10;
        float alpha = RandomUnit() * 0.2f + 0.4f;
        ParticleSpec particle = Particle(&p, &v, scale, spin, spinRate, alpha);
        // EmitterAdd reports failure with false, the opposite sense to AddParticleToGroup, so here
        // the loop stops on false.
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

void SplashIntoWater(const Point3D* point, float size)
{
    ParticleGroupSpec def =
        GroupSpec(PGROUP_FACE_EACH, 400, 15 * size, -0.6f, 0.8f, PARTICLE_SObjType_Splash, true);
    // When no group can be had, the particles are skipped, but the ripple and the sound below
    // still play.
    int16_t group = CreateParticleGroup(&def);
    if (group != -1) {
        for (int i = 0; i < 30; i++) {
            // Spread and speed both scale with size. For example, size 2 scatters the drops over
            // ±60 units and throws them up to ±400 sideways.
            Point3D p = {point->x + RandomSigned() * 30 * size, point->y,
                         point->z + RandomSigned() * 30 * size};
            Vector3D v = {RandomSigned() * 200 * size, RandomUnit() * 150 * size,
                          RandomSigned() * 200 * size};
            float scale = RandomUnit() + 1;
            float spinRate = RandomSigned() * PI2;
            ParticleSpec particle = Particle(&p, &v, scale, 0, spinRate, 1);
            particle.group = group;
            if (AddParticleToGroup(&particle))
                break;
        }
    }
    SpawnRipple(point, 25, 150, 0.5f);
    PlayEffectAtRate(EFFECT_SPLASH, point, kNormalRate, 1.5f);
}

void SkimWaterSpray(ObjNode* node, EffectEmitter* emitter, float x, float y, float z)
{
    if (!EmitterIsDue(emitter, 0.05f))
        return;
    ParticleGroupSpec def = GroupSpec(0, 800, 10, -1.7f, 1.5f, PARTICLE_SObjType_Splash, true);
    int16_t group = EmitterGroup(emitter, &def);
    if (group == -1)
        return;
    for (int i = 0; i < 6; i++) {
        Point3D p = {x + RandomSigned() * 20, y, z + RandomSigned() * 20};
        // The spray is thrown along the skimmer's MotionDir at 200 units per second, plus a random
        // sideways jitter and an upward lift of 200 to 400.
        Vector3D v = {node->MotionDir.x * 200 + RandomSigned() * 40, RandomUnit() * 200 + 200,
                      node->MotionDir.z * 200 + RandomSigned() * 40};
        float scale = RandomUnit() * 0.5f + 1;
        ParticleSpec particle = Particle(&p, &v, scale, 0, 0, 1);
        particle.group = group;
        // The spray keeps its group when it fills: the next time finds it gone or emptier.
        if (AddParticleToGroup(&particle))
            break;
    }
}

void BurstSparks(const Point3D* position, float force, float size, int texture, int maxCount, float fadeSpeed)
{
    ParticleGroupSpec def = GroupSpec(PGROUP_BOUNCE, 200, 15 * size, 0, fadeSpeed, texture, true);
    int16_t group = CreateParticleGroup(&def);
    if (group == -1)
        return;
    // The count follows the force: force 200 gives 60 sparks. A maxCount of 0 means no cap, and
    // maxCount 40 would cut those 60 to 40.
    int count = int(force * 0.3f);
    if (maxCount != 0 && count > maxCount)
        count = maxCount;
    for (int i = 0; i < count; i++) {
        Point3D p = {position->x + RandomSigned() * 30 * size, position->y + RandomSigned() * 30 * size,
                     position->z + RandomSigned() * 30 * size};
        // Each spark flies straight out from the centre, along the line from the centre to its own
        // jittered start, at size times force. So a spark that starts above the centre flies up.
        Vector3D out;
        Normalize3XYZ(p.x - position->x, p.y - position->y, p.z - position->z, &out);
        Vector3D v = {out.x * size * force, out.y * size * force, out.z * size * force};
        float scale = RandomUnit() * 0.5f + 1;
        ParticleSpec particle = Particle(&p, &v, scale, 0, 0, 1);
        if (!AddSpreading(def, &group, &particle))
            break;
    }
}

void ThrowSparks(const Point3D* position, int count, float minSpeed, float maxSpeed, int texture,
                 float fadeSpeed)
{
    ParticleGroupSpec def = GroupSpec(PGROUP_BOUNCE, 200, 15, 0, fadeSpeed, texture, true);
    int16_t group = CreateParticleGroup(&def);
    if (group == -1)
        return;
    for (int i = 0; i < count; i++) {
        Point3D p = {position->x + RandomSigned() * 30, position->y + RandomSigned() * 30,
                     position->z + RandomSigned() * 30};
        Vector3D out;
        Normalize3XYZ(p.x - position->x, p.y - position->y, p.z - position->z, &out);
        // Assuming RandomUnit is in [0, 1], the speed falls evenly between minSpeed and maxSpeed.
        // For example, 100 and 300 give anything from 100 to 300 units per second.
        float speed = minSpeed + RandomUnit() * (maxSpeed - minSpeed);
        Vector3D v = {out.x * speed, out.y * speed, out.z * speed};
        float scale = RandomUnit() * 0.5f + 1;
        ParticleSpec particle = Particle(&p, &v, scale, 0, 0, 1);
        if (!AddSpreading(def, &group, &particle))
            break;
    }
}

void ScatterSparks(const Point3D* position, int count, float across, float up, float size, int texture,
                   float fadeSpeed)
{
    ParticleGroupSpec def = GroupSpec(PGROUP_BOUNCE, 200, 15 * size, 0, fadeSpeed, texture, true);
    int16_t group = CreateParticleGroup(&def);
    if (group == -1)
        return;
    for (int i = 0; i < count; i++) {
        Point3D p = {position->x + RandomSigned() * 30 * size, position->y + RandomSigned() * 30 * size,
                     position->z + RandomSigned() * 30 * size};
        // Unlike the other two spark effects, the velocity here is random on each axis and does
        // not depend on the start point. across sets the horizontal reach and up the vertical.
        Vector3D v = {RandomSigned() * across, RandomSigned() * up, RandomSigned() * across};
        float scale = RandomUnit() * 0.5f + 1;
        ParticleSpec particle = Particle(&p, &v, scale, 0, 0, 1);
        if (!AddSpreading(def, &group, &particle))
            break;
    }
}

void PuffDamageSmoke(const Point3D* point, EffectEmitter* emitter)
{
    if (!EmitterIsDue(emitter, 0.02f))
        return;
    // The negative gravity is opposite in sign to the 1000 that pulls the ground dust back down,
    // so the smoke is pushed upward rather than falling.
    ParticleGroupSpec def =
        GroupSpec(PGROUP_IGNORE_GROUND, -60, 20, -0.8f, 0.9f, PARTICLE_SObjType_BlackSmoke, false);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 2; i++) {
        Point3D p = {point->x + RandomSigned() * 10, point->y + RandomSigned() * 10,
                     point->z + RandomSigned() * 10};
        Vector3D v = {RandomSigned() * 30, RandomUnit() * 40 + 40, RandomSigned() * 30};
        float scale = RandomUnit() * 0.5f + 1;
        float spin = RandomUnit() * PI2;
        float spinRate = RandomSigned();
        ParticleSpec particle = Particle(&p, &v, scale, spin, spinRate, 0.6f);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Hazards' continuous effects
// ---------------------------------------------------------------------------------------------------------

void PuffSmoke(ObjNode*, EffectEmitter* emitter, float x, float y, float z)
{
    if (!EmitterIsDue(emitter, 0.05f))
        return;
    // With gravity 0, the fast upward launch of 150 to 222 units per second carries this heavier
    // smoke. The slow fade of 0.2 lets the column stand tall.
    ParticleGroupSpec def =
        GroupSpec(PGROUP_IGNORE_GROUND, 0, 36, -0.2f, 0.2f, PARTICLE_SObjType_BlackSmoke, false);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 2; i++) {
        Point3D p = {x + RandomSigned() * 72, y + RandomUnit() * 90, z + RandomSigned() * 72};
        Vector3D v = {RandomSigned() * 36, RandomUnit() * 72 + 150, RandomSigned() * 36};
        float scale = RandomUnit() + 1;
        float spin = RandomUnit() * PI2;
        float spinRate = RandomSigned();
        ParticleSpec particle = Particle(&p, &v, scale, spin, spinRate, 0.7f);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

void EmitGas(const Point3D* point, EffectEmitter* emitter)
{
    if (!EmitterIsDue(emitter, 0.05f))
        return;
    ParticleGroupSpec def =
        GroupSpec(PGROUP_IGNORE_GROUND, 100, 15, -2.5f, 0.25f, PARTICLE_SObjType_Gas, false);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 2; i++) {
        Point3D p = {point->x + RandomSigned() * 15, point->y + RandomUnit() * 10,
                     point->z + RandomSigned() * 15};
        Vector3D v = {RandomSigned() * 30, 300 + RandomUnit() * 150, RandomSigned() * 30};
        float scale = 1 + RandomUnit();
        float spin = RandomUnit() * PI2;
        ParticleSpec particle = Particle(&p, &v, scale, spin, 0, 0.6f);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

void EmitFire(const Point3D* point, EffectEmitter* emitter)
{
    if (!EmitterIsDue(emitter, 0.04f))
        return;
    // Fire gets a strong negative gravity of -200 on top of its 400 upward speed, and additive
    // blending, so the flames accelerate up and glow.
    ParticleGroupSpec def = GroupSpec(PGROUP_IGNORE_GROUND, -200, 40, 0, 0.6f, PARTICLE_SObjType_Fire, true);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 3; i++) {
        Point3D p = {point->x + RandomSigned() * 25, point->y + RandomSigned() * 15,
                     point->z + RandomSigned() * 25};
        Vector3D v = {0, 400 + RandomSigned() * 30, 0};
        float scale = RandomUnit() * 0.5f + 1;
        ParticleSpec particle = Particle(&p, &v, scale, 0, 0, 1);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

void EmitDustDevilDust(const Point3D* point, EffectEmitter* emitter)
{
    if (!EmitterIsDue(emitter, 0.08f))
        return;
    ParticleGroupSpec def = GroupSpec(PGROUP_IGNORE_GROUND | PGROUP_FACE_EACH, -40, 30, -0.5f, 0.5f,
                                      PARTICLE_SObjType_GroundDust, false);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 2; i++) {
        // The offset is drawn first and reused as the direction of travel. Each grain starts
        // somewhere within ±190 of the centre and moves horizontally straight away from it at 250.
        float dx = RandomSigned() * 190, dz = RandomSigned() * 190;
        Point3D p = {point->x + dx, point->y + RandomUnit() * 30, point->z + dz};
        Vector3D out;
        Normalize3XYZ(dx, 0, dz, &out);
        Vector3D v = {out.x * 250, 0, out.z * 250};
        float scale = RandomUnit() + 1;
        float spin = RandomUnit() * PI2;
        float spinRate = RandomSigned() * 2;
        ParticleSpec particle = Particle(&p, &v, scale, spin, spinRate, 0.6f);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

void ThrowDirt(const Point3D* point, EffectEmitter* emitter)
{
    if (!EmitterIsDue(emitter, 0.03f))
        return;
    // The dirt is launched hard (900 to 1200 up) against a heavy gravity of 2000, so it rises and
    // falls back within about a second.
    ParticleGroupSpec def = GroupSpec(PGROUP_FACE_EACH, 2000, 20, 0.3f, 0.4f, PARTICLE_SObjType_Dirt, false);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 4; i++) {
        Point3D p = {point->x + RandomSigned() * 160, point->y, point->z + RandomSigned() * 160};
        Vector3D v = {RandomSigned() * 450, 900 + RandomUnit() * 300, RandomSigned() * 450};
        float scale = 1 + RandomUnit() * 1.5f;
        float spin = RandomUnit() * PI2;
        float spinRate = RandomSigned() * 5;
        ParticleSpec particle = Particle(&p, &v, scale, spin, spinRate, 1);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

void EmitSmokeTrail(const Point3D* point, EffectEmitter* emitter)
{
    if (!EmitterIsDue(emitter, 0.03f))
        return;
    ParticleGroupSpec def =
        GroupSpec(PGROUP_IGNORE_GROUND, -30, 20, -1.0f, 1.2f, PARTICLE_SObjType_GreySmoke, false);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 4; i++) {
        Point3D p = {point->x + RandomSigned() * 10, point->y + RandomSigned() * 10,
                     point->z + RandomSigned() * 10};
        Vector3D v = {RandomSigned() * 20, RandomSigned() * 20, RandomSigned() * 20};
        float scale = RandomUnit() * 0.5f + 1;
        float spin = RandomUnit() * PI2;
        ParticleSpec particle = Particle(&p, &v, scale, spin, 0, 0.5f);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

void EmitExhaust(const Point3D* point, EffectEmitter* emitter)
{
    // With the shortest interval in this group of effects (0.015 s) and small, faint puffs, the
    // exhaust reads as a continuous stream.
    if (!EmitterIsDue(emitter, 0.015f))
        return;
    ParticleGroupSpec def =
        GroupSpec(PGROUP_IGNORE_GROUND, 0, 12, 1.0f, 1.5f, PARTICLE_SObjType_Exhaust, true);
    if (EmitterGroup(emitter, &def) == -1)
        return;
    for (int i = 0; i < 2; i++) {
        Point3D p = {point->x + RandomSigned() * 6, point->y + RandomSigned() * 6,
                     point->z + RandomSigned() * 6};
        Vector3D v = {RandomSigned() * 10, RandomSigned() * 10, RandomSigned() * 10};
        float scale = 1 + RandomUnit() * 0.5f;
        float alpha = 0.4f + RandomUnit() * 0.1f;
        ParticleSpec particle = Particle(&p, &v, scale, 0, 0, alpha);
        if (!EmitterAdd(emitter, &particle))
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Explosions and bursts
// ---------------------------------------------------------------------------------------------------------

// count particles of a fresh group from where, velocities from velocityOf.
template <typename VelocityOf>
static void Burst(const ParticleGroupSpec& def, const Point3D* where, int count, float scatter,
                  float spinRate, float alpha, VelocityOf velocityOf)
{
    // Each call makes a fresh group, so one burst never shares particles with another. Further
    // groups come only through AddSpreading once one fills.
    int16_t group = CreateParticleGroup(&def);
    if (group == -1)
        return;
    for (int i = 0; i < count; i++) {
        // Random numbers are drawn in a fixed order for each particle: position, then whatever
        // velocityOf draws, then scale, spin and spin rate. Changing that order changes a replayed
        // game.
        Point3D p = {where->x + RandomSigned() * scatter, where->y + RandomSigned() * scatter,
                     where->z + RandomSigned() * scatter};
        Vector3D v = velocityOf();
        float scale = RandomUnit() + 1;
        float spin = RandomUnit() * PI2;
        float rate = RandomSigned() * spinRate;
        ParticleSpec particle = Particle(&p, &v, scale, spin, rate, alpha);
        // AddSpreading already spills over into a fresh group, so the loop stops only when no
        // group at all can be had.
        if (!AddSpreading(def, &group, &particle))
            break;
    }
}

void MakeFireExplosion(const Point3D* where, int count, float spread)
{
    ParticleGroupSpec def =
        GroupSpec(PGROUP_IGNORE_GROUND, -100, 35, -0.6f, 1.3f, PARTICLE_SObjType_Fireball, true);
    // The lambda captures spread by value. Each particle gets an independent velocity of up to
    // ±spread on every axis.
    Burst(def, where, count, 20, 3, 0.6f, [spread] {
        return Vector3D{RandomSigned() * spread, RandomSigned() * spread, RandomSigned() * spread};
    });
}

void MakeSmokeBurst(const Point3D* where, int count, float spread)
{
    ParticleGroupSpec def =
        GroupSpec(PGROUP_IGNORE_GROUND, -50, 40, -0.7f, 0.7f, PARTICLE_SObjType_GreySmoke, false);
    Burst(def, where, count, 30, 1, 0.8f, [spread] {
        return Vector3D{RandomSigned() * spread, RandomSigned() * spread, RandomSigned() * spread};
    });
}

void MakeRisingFire(const Point3D* where, int count, float riseSpeed, float side)
{
    ParticleGroupSpec def = GroupSpec(PGROUP_IGNORE_GROUND, 0, 40, -0.4f, 1.0f, PARTICLE_SObjType_Fire, true);
    Burst(def, where, count, 30, 1, 1, [side, riseSpeed] {
        // Separate statements fix the draw order of x, y and z. The rise uses RandomUnit, so the
        // fire only ever moves upward.
        float x = RandomSigned() * side, y = RandomUnit() * riseSpeed, z = RandomSigned() * side;
        return Vector3D{x, y, z};
    });
}

void MakeParticleRing(const Point3D* centre, int count, float radius, int texture)
{
    // The ring reaches radius as it fades out: speed x lifetime = radius.
    constexpr float kFadeSpeed = 1.5f;
    ParticleGroupSpec def = GroupSpec(PGROUP_IGNORE_GROUND, 0, 25, 0.5f, kFadeSpeed, texture, true);
    int16_t group = CreateParticleGroup(&def);
    if (group == -1)
        return;
    // Assuming alpha 1 fades at kFadeSpeed per second, a particle lives 1/1.5 of a second. At
    // radius × 1.5 units per second it covers exactly radius. For example, radius 200 gives a
    // speed of 300 over about 0.67 s.
    float speed = radius * kFadeSpeed;
    for (int i = 0; i < count; i++) {
        // The angles are evenly spaced, i·2π/count, so count 8 puts a particle every 45 degrees. A
        // count of 0 adds nothing.
        float angle = PI2 * float(i) / float(count);
        Vector3D v = {std::sin(angle) * speed, 0, std::cos(angle) * speed};
        // Every particle starts at the same centre, so the ring begins as a point and opens
        // outward flat, since the vertical speed is 0.
        ParticleSpec particle = Particle(centre, &v, 1, 0, 0, 1);
        if (!AddSpreading(def, &group, &particle))
            break;
    }
}

void ThrowConfetti(const Point3D* where, int count, int texture)
{
    ConfettiGroupSpec def = {};
    def.flags = 0;
    def.gravity = 150;
    def.baseSize = 12;
    def.shrinkRate = 0;
    def.fadeSpeed = 1.0f;
    def.spriteIndex = uint8_t(texture);
    int16_t group = CreateConfettiGroup(&def);
    if (group == -1)
        return;
    for (int i = 0; i < count; i++) {
        Point3D p = {where->x + RandomSigned() * 60, where->y + RandomSigned() * 60,
                     where->z + RandomSigned() * 60};
        // The flakes are thrown mostly upward, from 100 to 400 units per second, against a gravity
        // of 150. The 1 to 2 second holdTime keeps them fluttering as they come down.
        Vector3D v = {RandomSigned() * 300, RandomUnit() * 300 + 100, RandomSigned() * 300};
        ConfettiSpec flake = {};
        flake.group = group;
        flake.position = &p;
        flake.velocity = &v;
        flake.scale = RandomUnit() * 0.5f + 1;
        flake.rotation = {RandomUnit() * PI2, RandomUnit() * PI2, RandomUnit() * PI2};
        flake.rotationRate = {RandomSigned() * 8, RandomSigned() * 8, RandomSigned() * 8};
        flake.holdTime = 1 + RandomUnit();
        flake.alpha = 1;
        // AddConfettiToGroup follows the same convention as particles: false means the flake went
        // in, so the loop simply moves on.
        if (!AddConfettiToGroup(&flake))
            continue;
        group = CreateConfettiGroup(&def); // full: the rest go into a fresh group like it
        if (group == -1)
            break;
        flake.group = group;
        // A flake that even the fresh group refuses ends the loop, as does a failure to make the
        // group.
        if (AddConfettiToGroup(&flake))
            break;
    }
}
