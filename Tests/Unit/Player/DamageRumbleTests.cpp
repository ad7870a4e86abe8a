// A hurt player's pad rumbles as the body hit's effect says, like every effect's rumble, felt through
// one of SDL's virtual pads.

#include "Unit/Input/InputTestFixture.h"

#include "Gameplay/Player.h"
#include "Sound/GameSound.h"
#include "Support/VirtualPad.h"

namespace {

class DamageRumbleTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        saved = gPlayers[0];
        ASSERT_GE(AttachVirtualPad("Pad", &log), 0) << SDL_GetError();
        testing::internal::CaptureStdout();
        PollInput();
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        gPlayers[0] = saved;
        InputTest::TearDown();
    }

    RumbleLog log = {};
    PlayerRecord saved;
};

TEST_F(DamageRumbleTest, AHurtPlayerRumblesAsTheBodyHitEffectSays)
{
    gPrefs.rumbleIntensity = 100;
    gPlayers[0] = PlayerRecord{}; // the rules alone, without a node in a level
    gPlayers[0].health = 1;
    DamagePlayer(0, 0.1f, PLAYER_DEATH_FALL, nullptr, false);

    const EffectDefinition& bodyHit = kEffectTable[EFFECT_BODYHIT];
    ASSERT_EQ(log.calls, 1);
    EXPECT_EQ(log.low, Uint16(bodyHit.rumbleLow * 65535.0f));
    EXPECT_EQ(log.high, Uint16(bodyHit.rumbleHigh * 65535.0f));
    EXPECT_FLOAT_EQ(gPlayerRumbleTime[0], float(bodyHit.rumbleMillis) * 0.001f);
}

} // namespace
