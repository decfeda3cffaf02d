#include "medium/OntoImageWriter.h"

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

// libisoburn joins libisofs (the image) and libburn (the writing), whose
// header declares burn_source for both.
#include <libisofs/libisofs.h>
#include <libburn/libburn.h>
using namespace burn;  // libburn's C++ declarations live in a namespace of their own
#include <libisoburn/libisoburn.h>

#include "medium/BaseImage.h"
#include "medium/FileCopy.h"
#include "medium/IsoTree.h"
#include "platform/FileHandle.h"

namespace qv::medium {
namespace {

constexpr int kSector = 2048;
constexpr size_t kCopyPiece = 8u << 20;

struct ReadOptionsRelease {
    void operator()(isoburn_read_opts* options) const { isoburn_ropt_destroy(&options, 0); }
};
struct GenOptionsRelease {
    void operator()(isoburn_imgen_opts* options) const { isoburn_igopt_destroy(&options, 0); }
};

IsoResult failed(std::string reason) { return {IsoResult::Status::Failed, std::move(reason)}; }
IsoResult stoppedResult() { return {IsoResult::Status::Stopped, {}}; }

// The newest message the libraries queued at SORRY or worse, for a reason.
std::string libraryMessage() {
    std::string last;
    char minimum[] = "SORRY";
    int code = 0;
    char text[BURN_MSGS_MESSAGE_LEN] = "";
    int osErrno = 0;
    char severity[80] = "";
    while (burn_msgs_obtain(minimum, &code, text, &osErrno, severity) > 0) last = text;
    return last;
}

// The libraries' set-up for the length of one image.
class IsoburnLibrary {
public:
    IsoburnLibrary() {
        char message[1024] = "";
        ok_ = isoburn_initialize(message, 0) > 0;
        if (!ok_) return;
        // Messages are queued for our reasons; the libraries print nothing.
        char queue[] = "SORRY";
        char print[] = "NEVER";
        char prefix[] = "qvzmedium: ";
        burn_msgs_set_severities(queue, print, prefix);
        // No signal handling of theirs is asked for (burn_set_signal_handling
        // would replace ours): a stop reaches us, and we cancel the writing.
    }
    ~IsoburnLibrary() {
        if (ok_) isoburn_finish();
    }
    IsoburnLibrary(const IsoburnLibrary&) = delete;
    IsoburnLibrary& operator=(const IsoburnLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// The output drive: the copy, through its descriptor's name (it may have
// no name of its own yet).
class Drive {
public:
    explicit Drive(int fd) {
        std::string address = "stdio:/proc/self/fd/" + std::to_string(fd);
        if (isoburn_drive_aquire(&infos_, address.data(), 0) > 0) drive_ = infos_[0].drive;
    }
    ~Drive() {
        if (drive_) isoburn_drive_release(drive_, 0);
        if (infos_) burn_drive_info_free(infos_);
    }
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;
    burn_drive* get() const { return drive_; }

private:
    burn_drive_info* infos_ = nullptr;
    burn_drive* drive_ = nullptr;
};

// Copies the base into out, asking stop between pieces.
IsoResult copyBase(const std::filesystem::path& base, int out, uint64_t bytes, const StopToken& stop,
                   ProgressLine* progress) {
    const FileHandle in = openRegularFile(base);
    if (!in) return failed(base.string() + ": cannot be read");
    const CopyResult copied = copyBytes(fileno(in.get()), out, bytes, kCopyPiece, stop, [progress](uint64_t n) {
        if (progress) progress->advance(n);
    });
    switch (copied.end) {
        case CopyResult::End::Done: return {IsoResult::Status::Ok, {}};
        case CopyResult::End::Stopped: return stoppedResult();
        case CopyResult::End::Shorter: return failed(base.string() + ": became shorter while it was copied");
        case CopyResult::End::Failed: return failed(copied.failure.describe("the copy of the base"));
    }
    return failed("the copy of the base");
}

// The sectors of the session prepared for the disc.
uint64_t sessionSectors(burn_disc* disc) {
    int sessions = 0;
    burn_session** session = burn_disc_get_sessions(disc, &sessions);
    uint64_t sectors = 0;
    for (int s = 0; s < sessions; ++s) {
        int tracks = 0;
        burn_track** track = burn_session_get_tracks(session[s], &tracks);
        for (int t = 0; t < tracks; ++t) sectors += static_cast<uint64_t>(std::max(0, burn_track_get_sectors(track[t])));
    }
    return sectors;
}

// Waits for the drive to be idle, showing how far it wrote; a stop
// cancels the writing (the drive still ends before we go on).
bool waitForWriting(burn_drive* drive, const StopToken& stop, ProgressLine* progress) {
    bool cancelled = false;
    uint64_t shown = 0;
    for (;;) {
        burn_progress state{};
        const burn_drive_status status = burn_drive_get_status(drive, &state);
        if (status == BURN_DRIVE_IDLE) break;
        const uint64_t written = static_cast<uint64_t>(std::max(0, state.sector)) * kSector;
        if (progress && written > shown) {
            progress->advance(written - shown);
            shown = written;
        }
        if (!cancelled && stop.requested()) {
            burn_drive_cancel(drive);
            cancelled = true;
        }
        // The library has no call that blocks until it is done: its state is
        // asked ten times a second, and a stop signal wakes the wait at once.
        pollfd wake{stop.wakeFd(), POLLIN, 0};
        poll(&wake, wake.fd >= 0 ? 1 : 0, 100);
    }
    return !cancelled;
}

// Adds the session to the copy in out (baseBytes long) with the libraries
// set up for this alone: they are done with when it returns.
IsoResult addSession(const OntoRequest& request, int out, uint64_t baseBytes, time_t when, const StopToken& stop,
                     ProgressLine* progress) {
    IsoburnLibrary library;
    if (!library.ok()) return failed("the disc image library could not start");
    const ImageNow now(when);
    Drive drive(out);
    if (!drive.get()) return failed("the copy of the base cannot be opened as an image: " + libraryMessage());
    isoburn_read_opts* rawRead = nullptr;
    if (isoburn_ropt_new(&rawRead, 0) <= 0) return failed("the disc image library could not start");
    const std::unique_ptr<isoburn_read_opts, ReadOptionsRelease> readOptions(rawRead);
    isoburn_ropt_set_extensions(rawRead, isoburn_ropt_noiso1999 | isoburn_ropt_noacl | isoburn_ropt_noea);
    IsoImage* image = nullptr;
    if (isoburn_read_image(drive.get(), rawRead, &image) <= 0 || !image)
        return failed("not an ISO 9660 image, or a damaged one: " + libraryMessage());
    const std::unique_ptr<IsoImage, void (*)(IsoImage*)> imageHeld(image, iso_image_unref);

    IsoDir* root = iso_image_get_root(image);
    for (const std::string& name : request.replaced) {
        IsoNode* node = nullptr;
        if (iso_dir_get_node(root, name.c_str(), &node) == 1 && iso_node_remove(node) < 0)
            return failed(name + ": cannot be replaced");
    }
    if (!request.label.empty()) iso_image_set_volume_id(image, request.label.c_str());
    if (const int code = addTreeSorted(image, root, request.tree, {}, request.compressed, when); code < 0)
        return failed(std::string("adding the files: ") + iso_error_to_msg(code));
    if (stop.requested()) return stoppedResult();

    isoburn_imgen_opts* rawGen = nullptr;
    if (isoburn_igopt_new(&rawGen, 0) <= 0) return failed("the disc image library could not start");
    const std::unique_ptr<isoburn_imgen_opts, GenOptionsRelease> genOptions(rawGen);
    isoburn_igopt_set_level(rawGen, 3);
    isoburn_igopt_set_extensions(rawGen, isoburn_igopt_rockridge | isoburn_igopt_joliet);
    isoburn_igopt_set_relaxed(rawGen, isoburn_igopt_joliet_longer_paths | isoburn_igopt_always_gmt |
                                          isoburn_igopt_rrip_version_1_10);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32] = "";
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S00", &utc);
    isoburn_igopt_set_pvd_times(rawGen, when, when, 0, when, stamp);

    burn_disc* rawDisc = nullptr;
    if (isoburn_prepare_disc(drive.get(), &rawDisc, rawGen) <= 0 || !rawDisc)
        return failed("the new session cannot be put together: " + libraryMessage());
    const std::unique_ptr<burn_disc, void (*)(burn_disc*)> disc(rawDisc, burn_disc_free);
    int startLba = 0, nextWritable = 0;
    isoburn_disc_track_lba_nwa(drive.get(), nullptr, 0, &startLba, &nextWritable);
    const uint64_t sectors = sessionSectors(disc.get());
    const uint64_t total = static_cast<uint64_t>(std::max(0, nextWritable)) * kSector + sectors * kSector;
    if (request.fit)
        if (auto why = notFitting(total, *request.fit)) {
            isoburn_cancel_prepared_write(drive.get(), nullptr, 0);
            return failed("would not fit: the image takes " + *why);
        }
    if (progress) {
        progress->begin("Writing the image", total);
        progress->advance(baseBytes);
    }

    const std::unique_ptr<burn_write_opts, void (*)(burn_write_opts*)> writeOptions(burn_write_opts_new(drive.get()),
                                                                                    burn_write_opts_free);
    if (!writeOptions) return failed("the disc image library could not start");
    burn_write_opts_set_perform_opc(writeOptions.get(), 0);
    burn_write_opts_set_multi(writeOptions.get(), 1);
    // A write the library refuses leaves the drive idle at once and says why.
    // While an earlier image's threads still end (one made in this process
    // before, and stopped), it says an operation is still going on: the
    // write is asked again, for a few seconds, a stop ending the wait.
    for (int tries = 0;; ++tries) {
        isoburn_disc_write(writeOptions.get(), disc.get());
        if (burn_drive_get_status(drive.get(), nullptr) != BURN_DRIVE_IDLE) break;
        const std::string why = libraryMessage();
        if (why.find("still going on") == std::string::npos || tries >= 100 || stop.requested()) {
            isoburn_cancel_prepared_write(drive.get(), nullptr, 0);
            if (stop.requested()) return stoppedResult();
            return failed("the new session was not written: " + why);
        }
        pollfd wake{stop.wakeFd(), POLLIN, 0};
        poll(&wake, wake.fd >= 0 ? 1 : 0, 50);
    }
    if (!waitForWriting(drive.get(), stop, progress)) {
        // The image's producer stops too, and its threads end before the
        // libraries do: a later image starts from a clean state.
        isoburn_cancel_prepared_write(drive.get(), nullptr, 0);
        isoburn_sync_after_write(drive.get(), nullptr, 0);
        return stoppedResult();
    }
    if (isoburn_drive_wrote_well(drive.get()) <= 0) return failed("the new session was not written: " + libraryMessage());
    if (isoburn_activate_session(drive.get()) <= 0) return failed("the new session cannot be made the image's: " + libraryMessage());
    isoburn_sync_after_write(drive.get(), nullptr, 0);
    return {IsoResult::Status::Ok, {}};
}

}  // namespace

IsoResult writeOntoImage(const OntoRequest& request, int out, const StopToken& stop, ProgressLine* progress) {
    const std::optional<time_t> when = imageTime();
    if (!when) return failed("SOURCE_DATE_EPOCH is not a count of seconds since 1970");
    std::error_code ec;
    const uint64_t baseBytes = std::filesystem::file_size(request.base, ec);
    if (ec) return failed(request.base.string() + ": cannot be read");
    // The whole image: the base as it is, then the session (about the size
    // of the files added; the count is set right as the session is known).
    if (progress) progress->begin("Writing the image", baseBytes);
    if (IsoResult copied = copyBase(request.base, out, baseBytes, stop, progress); copied.status != IsoResult::Status::Ok)
        return copied;
    if (IsoResult added = addSession(request, out, baseBytes, *when, stop, progress); added.status != IsoResult::Status::Ok)
        return added;
    if (fsync(out) != 0) return failed("write error");

    // What boots the base must boot the result: its boot records as they were.
    const BaseImage result = readBaseImage("/proc/self/fd/" + std::to_string(out));
    if (!result.problem.empty()) return failed("the image written cannot be read back: " + result.problem);
    if (const std::string lost = lostBootRecord(request.bootRecords, result.bootRecords); !lost.empty())
        return failed("a boot record of the base would not be kept: " + lost);
    return {IsoResult::Status::Ok, {}};
}

}  // namespace qv::medium
