/*
 * Checks the player built on QMediaPlayer without playing any sound. The tests reach the wrapped
 * media player through media_player(), either emitting its signal by hand or reading back a
 * setting made through the outer player. The error type is tested apart from the player, over a
 * pool of translations made for each case.
 */
#include "desktop/audio/AudioPlayer_QMediaPlayer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "desktop/audio/VNError_AudioPlayer_QMediaPlayer.h"
#include "support/TestTranslations.h"

namespace AudioPlayer_QMediaPlayerTest {

// Each state the media player enters reaches update, with its position, as
// the player's own state.
TEST(AudioPlayer_QMediaPlayerTest, TheMediaPlayersStateChangesReachUpdate) {
  AudioPlayer_QMediaPlayer player;
  std::vector<std::pair<int64_t, int>> updates;
  QObject::connect(&player, &AudioPlayer_Qt::update,
                   [&updates](int64_t ms, AudioPlayer::State state) { updates.emplace_back(ms, state); });
  struct Case {
    QMediaPlayer::State media;
    AudioPlayer::State state;
  };
  const Case cases[] = {{QMediaPlayer::PlayingState, AudioPlayer::Playing},
                        {QMediaPlayer::PausedState, AudioPlayer::Paused},
                        {QMediaPlayer::StoppedState, AudioPlayer::Stopped}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    updates.clear();
    // Signals are public in Qt 5, so the test can emit this one itself. The connections run
    // directly in this thread, so the update has arrived when the call returns.
    emit player.media_player().stateChanged(c.media);
    // Exactly one update per change; the test must stop otherwise, since the first entry is read
    // next.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, player.media_player().position());
    EXPECT_EQ(updates[0].second, c.state);
  }
}

// The volume starts at 100 and each set_volume reaches the media player.
TEST(AudioPlayer_QMediaPlayerTest, SetVolumeReachesTheMediaPlayer) {
  AudioPlayer_QMediaPlayer player;
  EXPECT_EQ(player.media_player().volume(), 100);
  // 35 differs from the initial 100, and the closing 100 follows a 0, so each step is a real
  // change.
  for (int volume : {35, 0, 100}) {
    player.set_volume(volume);
    EXPECT_EQ(player.media_player().volume(), volume);
  }
}

TEST(AudioPlayer_QMediaPlayerTest, ErrorCarriesTheMediaPlayersReason) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> texts;
    std::string message, short_message;
  };
  // The reason replaces "{}". Without a "-short" text the short message falls back to the full
  // one.
  const Case cases[] = {
      {"no short text",
       {{"error:AudioPlayer_QMediaPlayer", "Cannot play: {}"}},
       "Cannot play: no sink",
       "Cannot play: no sink"},
      {"a short text",
       {{"error:AudioPlayer_QMediaPlayer", "Cannot play: {}"}, {"error:AudioPlayer_QMediaPlayer-short", "No sound"}},
       "Cannot play: no sink",
       "No sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pool for each case, so the short text of one case cannot reach another.
    ScopedTranslationPool pool;
    for (const auto& t : c.texts) pool.add(t.first, t.second);
    const VNError_AudioPlayer_QMediaPlayer error("no sink");
    EXPECT_EQ(error.get_message(), c.message);
    EXPECT_EQ(error.get_short_message(), c.short_message);
  }
}

}  // namespace AudioPlayer_QMediaPlayerTest
