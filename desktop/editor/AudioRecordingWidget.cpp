#include "desktop/editor/AudioRecordingWidget.h"

#include <algorithm>
#include <climits>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/audio/AudioInputSource.h"
#include "desktop/audio/AudioPlayer_Qt.h"
#include "desktop/audio/AudioPlayer_QtAvcodec.h"
#include "desktop/audio/VuMeter.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/editor/EditCoreUIControl_QT.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "media/audio/AudioWriter_M4A.h"

namespace {

QString arw_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

QPushButton* arw_button(QWidget* parent, const char* name, const char* icon) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(QIcon(QString::fromLatin1(icon)));
  return button;
}

void arw_report(const VNErrorPtr& error) { show_error_dialog(error, QString()); }

}  // namespace

AudioRecordingWidget::AudioRecordingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AudioRecordingWidget"));
  resize(378, 99);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
  record_ = arw_button(this, "pushButton_audioRecord", ":/icons/common/icon24_microphone.svg");
  delete_ = arw_button(this, "pushButton_audioDelete", ":/icons/common/icon24_delete_cross.svg");
  play_ = arw_button(this, "pushButton_audioPlay", ":/icons/common/icon24_media_play.svg");
  stop_ = arw_button(this, "pushButton_stop", ":/icons/common/icon24_media_stop.svg");
  buttons->addWidget(record_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  buttons->addWidget(play_);
  buttons->addWidget(stop_);
  layout->addLayout(buttons);
  meter_ = new VuMeter(this);
  meter_->setObjectName(QStringLiteral("vuMeter"));
  layout->addWidget(meter_);
  // Shows the position only: nothing seeks when it is moved.
  position_ = new QSlider(Qt::Horizontal, this);
  position_->setObjectName(QStringLiteral("horizontalSlider_audioPosition"));
  layout->addWidget(position_);
  auto* time_row = new QHBoxLayout();
  time_row->setObjectName(QStringLiteral("horizontalLayout_3"));
  time_row->addStretch(1);
  time_ = new QLabel(this);
  time_->setObjectName(QStringLiteral("label_audioTime"));
  time_row->addWidget(time_);
  layout->addLayout(time_row);

  record_->setText(arw_text("textbox-entry:audio-note:record"));
  delete_->setText(arw_text("textbox-entry:audio-note:remove"));
  play_->setText(arw_text("textbox-entry:audio-note:play"));
  stop_->setText(arw_text("textbox-entry:audio-note:stop"));

  connect(record_, &QPushButton::clicked, this, &AudioRecordingWidget::start_recording);
  connect(delete_, &QPushButton::clicked, this, &AudioRecordingWidget::delete_recording);
  connect(play_, &QPushButton::clicked, this, &AudioRecordingWidget::play);
  connect(stop_, &QPushButton::clicked, this, &AudioRecordingWidget::stop);

  device_ = AppPreferences_Qt::get_instance().get_audio_recording_device();
  update_controls();
}

AudioRecordingWidget::~AudioRecordingWidget() {
  // A running recording is dropped: nothing is written or attached.
  if (source_) source_->stop();
  source_.reset();
  retired_source_.reset();
  encoder_.reset();
  drop_player();
}

void AudioRecordingWidget::set_text_box(const std::shared_ptr<GText>& text_box) {
  text_ = text_box;
  update_controls();
  mode_ = text_ && !text_->get_recording_filename().empty() ? Mode_Attached : Mode_Empty;
}

QString AudioRecordingWidget::time_text(int64_t position_ms, int64_t duration_ms) {
  return QStringLiteral("%1.%2 / %3.%4")
      .arg(position_ms / 1000)
      .arg((position_ms / 100) % 10)
      .arg(duration_ms / 1000)
      .arg((duration_ms / 100) % 10);
}

int32_t AudioRecordingWidget::duration_msecs(int64_t sample_count, int32_t sample_rate) {
  const int64_t per_ms = sample_rate / 1000;
  if (per_ms <= 0) return 0;
  return static_cast<int32_t>(sample_count / per_ms);
}

void AudioRecordingWidget::show_time(int64_t position_ms, int64_t duration_ms) {
  time_->setText(time_text(position_ms, duration_ms));
}

bool AudioRecordingWidget::is_playing() const { return player_ && player_state_ == AudioPlayer::Playing; }

void AudioRecordingWidget::update_controls() {
  const bool attached = text_ && !text_->get_recording_filename().empty();
  const bool recording = is_recording();
  const bool playing = attached && is_playing();
  record_->setEnabled(!attached && !recording && text_ && !device_.is_null());
  // A Record that can never be pressed says why.
  record_->setToolTip(device_.is_null() ? arw_text("textbox-entry:audio-note:record:no-microphone") : QString());
  delete_->setEnabled(attached && !playing && !recording);
  play_->setEnabled(attached && !playing && !recording);
  stop_->setEnabled(playing || recording);
  position_->setEnabled(attached);
  if (attached) {
    const int32_t duration = text_->get_recording_duration_msecs();
    position_->setRange(0, duration);
    show_time(position_->value(), duration);
  } else {
    time_->setText(QStringLiteral("0.0"));
  }
}

void AudioRecordingWidget::start_recording() {
  if (!text_ || is_recording() || device_.is_null()) return;
  retired_source_.reset();
  encoder_.reset();  // one left over is finished as it goes
  std::unique_ptr<AudioWriter_M4A> encoder =
      encoder_factory_ ? encoder_factory_() : std::make_unique<AudioWriter_M4A>();
  encoder->bit_rate = kBitRate;
  encoder->set_sample_rate(AudioInputSource::kSampleRate);
  encoder->set_channel_count(AudioInputSource::kChannels);
  encoder->set_sample_size(16);
  if (VNResult<void> opened = encoder->open(); !opened.ok()) {
    arw_report(opened.get_error());
    return;
  }
  encoder_ = std::move(encoder);
  source_ = AudioInputSource::open(device_.get_name());
  if (!source_ || !source_->start([this](const int16_t* samples, int32_t byte_count) { on_block(samples, byte_count); })) {
    // The device went away since the preferences named it: nothing records.
    source_.reset();
    encoder_.reset();
  }
  update_controls();
}

void AudioRecordingWidget::on_block(const int16_t* samples, int32_t byte_count) {
  if (!encoder_) return;
  meter_->add_samples(samples, byte_count);
  show_time(0, duration_msecs(encoder_->samples_sent(), encoder_->sample_rate()));
  VNResult<void> written = encoder_->write_samples(reinterpret_cast<const uint8_t*>(samples), byte_count);
  if (!written.ok()) {
    // Stopped before the message, so that no block reaches the failed
    // encoder while the message box runs its loop.
    stop_recording(true);
    arw_report(written.get_error());
  }
}

void AudioRecordingWidget::stop() {
  if (mode_ == Mode_Playing) {
    if (player_) player_->stop();
    // A stopped player reports nothing more.
    player_state_ = AudioPlayer::Stopped;
    mode_ = Mode_Attached;
    update_controls();
  } else if (is_recording()) {
    stop_recording(false);
  }
}

void AudioRecordingWidget::stop_recording(bool discard) {
  if (!source_) return;
  source_->stop();
  retired_source_ = std::move(source_);
  std::unique_ptr<AudioWriter_M4A> encoder = std::move(encoder_);
  if (!discard && encoder) {
    if (VNResult<void> finished = encoder->finish(); !finished.ok()) {
      arw_report(finished.get_error());
    } else {
      const std::shared_ptr<AnnotationBundle> folder = bundle();
      const std::string file = folder ? folder->make_audio_note_filename() : std::string();
      if (file.empty()) {
        arw_report(std::make_shared<VNError_InternalError>("the text box belongs to no data bundle"));
      } else if (VNResult<void> stored = LocalFile::overwrite(Path(file), encoder->output_bytes()); !stored.ok()) {
        // A note cut short is no note: nothing of it stays behind.
        (void)delete_file(Path(file));
        arw_report(stored.get_error());
      } else {
        const int32_t duration = duration_msecs(encoder->samples_sent(), encoder->sample_rate());
        if (VNResult<void> attached = text_->set_audio(Path(file).get_last_part(), duration); !attached.ok())
          arw_report(attached.get_error());
        else
          mode_ = Mode_Attached;
      }
    }
  }
  encoder.reset();
  meter_->set_level(0);
  update_controls();
}

std::shared_ptr<AnnotationBundle> AudioRecordingWidget::bundle() const {
  const auto* host = text_ ? dynamic_cast<const EditCore*>(text_->get_edit_core()) : nullptr;
  return host ? host->get_data_bundle() : nullptr;
}

void AudioRecordingWidget::drop_player() {
  if (!player_) return;
  QObject::disconnect(player_.get(), nullptr, nullptr, nullptr);
  player_->stop();
  player_.reset();
  player_state_ = AudioPlayer::Stopped;
}

void AudioRecordingWidget::play() {
  drop_player();
  if (!text_) return;
  const std::string name = text_->get_recording_filename();
  const std::shared_ptr<AnnotationBundle> folder = bundle();
  // The name comes from the annotation file: one that could leave the
  // bundle folder counts as a missing file.
  if (!folder || !EditCoreUIControl_QT::is_audio_note_name(name)) return;
  const Path path = folder->get_path() / name;
  if (!is_regular_file(path)) return;
  player_ = player_factory_ ? player_factory_() : std::make_unique<AudioPlayer_QtAvcodec>();
  connect(player_.get(), &AudioPlayer_Qt::update, this,
          [this](int64_t ms_played, AudioPlayer::State state) { on_player_update(ms_played, state); });
  connect(player_.get(), &AudioPlayer_Qt::error, this, [this](VNErrorPtr error) {
    player_state_ = AudioPlayer::Stopped;
    mode_ = Mode_Attached;
    update_controls();
    arw_report(error);
  });
  if (VNResult<void> played = player_->play(path.to_string()); !played.ok()) {
    arw_report(played.get_error());
    drop_player();
    mode_ = Mode_Attached;
    update_controls();
    return;
  }
  player_state_ = AudioPlayer::Playing;
  mode_ = Mode_Playing;
  update_controls();
}

void AudioRecordingWidget::on_player_update(int64_t ms_played, int state) {
  if (state == AudioPlayer::Stopped) mode_ = Mode_Attached;
  if (state == AudioPlayer::Playing) mode_ = Mode_Playing;
  if (state == AudioPlayer::Stopped || state == AudioPlayer::Playing) player_state_ = state;
  const int32_t ms = static_cast<int32_t>(std::clamp<int64_t>(ms_played, 0, INT32_MAX));
  position_->setValue(ms);
  show_time(ms, text_ ? text_->get_recording_duration_msecs() : 0);
  update_controls();
}

void AudioRecordingWidget::delete_recording() {
  if (!text_) return;
  QMessageBox question(QMessageBox::Warning, arw_text("audio-note:really-delete:dialog-title"),
                       arw_text("audio-note:really-delete:message"), QMessageBox::Yes | QMessageBox::Cancel, this);
  question.setDefaultButton(QMessageBox::Cancel);
  if (question.exec() != QMessageBox::Yes) return;
  drop_player();
  // The file stays in the bundle, so that undo brings the note back.
  text_->delete_audio();
  mode_ = Mode_Empty;
  update_controls();
}
