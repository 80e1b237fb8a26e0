#include "desktop/audio/AudioPlayer_QMediaPlayer.h"

#include <gtest/gtest.h>

#include "desktop/audio/VNError_AudioPlayer_QMediaPlayer.h"
#include "support/TestTranslations.h"

namespace AudioPlayer_QMediaPlayerTest {

TEST(AudioPlayer_QMediaPlayerTest, MediaPlayerStatesBecomePlayerStates) {
  struct Case {
    QMediaPlayer::State media;
    AudioPlayer::State state;
  };
  const Case cases[] = {{QMediaPlayer::PlayingState, AudioPlayer::Playing},
                        {QMediaPlayer::PausedState, AudioPlayer::Paused},
                        {QMediaPlayer::StoppedState, AudioPlayer::Stopped}};
  for (const Case& c : cases) EXPECT_EQ(AudioPlayer_QMediaPlayer::state_of(c.media), c.state) << c.media;
}

TEST(AudioPlayer_QMediaPlayerTest, ErrorCarriesTheMediaPlayersReason) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> texts;
    std::string message, short_message;
  };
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
    ScopedTranslationPool pool;
    for (const auto& t : c.texts) pool.add(t.first, t.second);
    const VNError_AudioPlayer_QMediaPlayer error("no sink");
    EXPECT_EQ(error.get_message(), c.message);
    EXPECT_EQ(error.get_short_message(), c.short_message);
  }
}

}  // namespace AudioPlayer_QMediaPlayerTest
