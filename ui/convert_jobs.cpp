// The conversions: Convert to Mp3 on a worker thread, Convert All in the
// window's own thread, the output names, the progress display and opening
// the output folder at the end. With the Options' default choices a movie
// gives the files it always gave, written by the reader's own extraction;
// other choices write through the engine that the console converter uses,
// with its names.
#include "converter_dlg.h"
#include "file_row.h"
#include "output_name.h"
#include "shell_open.h"
#include "stem_table.h"
#include "swf.h"

#include <cmath>
#include <exception>
#include <memory>
#include <sstream>

namespace {

// Progress is painted about 30 times a second.
const DWORD kMinPaintInterval = 33;
// The window's one timer: paints the progress held since the first value.
const UINT_PTR kHeldProgressTimer = 1;

// What one worker needs: its own copies of the strings, and the window for
// progress and for lowering the busy flag at the end.
struct CConvertJob {
    CString strSourcePath;
    CString strOutputFile;
    CString strOutputFolder;
    CStemTable stems;       // the movie's stem, which no file of its sounds takes
    SMovieFilesJob files;   // with choices other than the default
    CConverterDlg* pWindow;
};

// A cell whole: a path in UTF-8 may take three bytes a character.
CString ReadCell(CListCtrl& list, int item, int column)
{
    return list.GetItemText(item, column);
}

// The folder goes to the shell whole: a cut one names another folder, or none.
void ExploreFolder(const char* folder)
{
    g_pfnShellOpen(NULL, "explore", folder, NULL, NULL, SW_SHOWNORMAL);
}

// One movie into its MP3 files. TRUE when sound was written; otherwise the
// user has been told why: a file that could not be written or that is the
// movie itself, by name and reason, else that there was no sound.
BOOL ConvertMovie(const char* sourcePath, const char* outputFile, HWND window)
{
    CSwf swf;
    swf.ReadSwf(sourcePath);
    swf.SetMessageHwnd(window);
    if (swf.ParseSoundData2Mp3(outputFile))
        return TRUE;
    if (swf.GetFailure().kind != SwfFailure::kNone)
        AfxMessageBox(DescribeSwfFailure(swf.GetFailure()).c_str());
    else
        AfxMessageBox("No sound data exits!");
    return FALSE;
}

// Seconds as a box says them: to the hundredth, without trailing zeros.
std::string SecondsText(double seconds)
{
    std::ostringstream text;
    text.precision(12);
    text << std::round(seconds * 100) / 100;
    return text.str();
}

// What a soundtrack written lacks of the movie, in sentences; empty when it
// holds the whole of it. The silence left off its end loses no sound, and
// is said only beside what is lost.
std::string TrackShortfall(const SoundtrackResult& track, bool cutShort, double maxSeconds)
{
    if (track.file.empty())
        return std::string();
    std::string text;
    if (track.report.bCut)
        text += "The soundtrack was cut at its longest length, " + SecondsText(maxSeconds) +
                " seconds: the movie plays on past it.";
    if (cutShort)
        text += std::string(text.empty() ? "" : "\n") + "The movie's compressed data ends early: its soundtrack holds the " +
                std::to_string(track.report.nFrames) + " frames that could be read.";
    if (!text.empty() && track.nSilenceLeftOff != 0)
        text += "\nThe last " + SecondsText(track.SilenceLeftOffSeconds()) +
                " seconds of silence were left off its end.";
    return text;
}

// One movie into the files the Options ask for, all put in place together
// when it is done. TRUE when sound was written; otherwise the user has been
// told why, as ConvertMovie tells it. A soundtrack that lacks part of the
// movie is written, and the user is told what it lacks.
BOOL ConvertChosenFiles(const char* sourcePath, const SMovieFilesJob& job)
{
    CSwf swf;
    // The soundtrack renders the frames that inflate of a compressed movie
    // cut short.
    swf.SetTakeCutShort(job.choices.bSoundtrack);
    swf.ReadSwf(sourcePath);
    const SMovieFiles files = WriteMovieFiles(swf, job);
    if (!files.failure.empty()) {
        AfxMessageBox(files.failure.c_str());
        return FALSE;
    }
    if (files.files.empty()) {
        AfxMessageBox("No sound data exits!");
        return FALSE;
    }
    const std::string shortfall = TrackShortfall(files.soundtrack, swf.IsCutShort(), job.choices.fMaxSeconds);
    if (!shortfall.empty())
        AfxMessageBox(shortfall.c_str());
    return TRUE;
}

// Lowers the busy flag on every way out of a conversion, and for a worker
// sets the idle signal after it: the window may then close and be gone, so
// nothing may touch it afterwards.
class CBusyScope {
public:
    CBusyScope(volatile LONG& busy, HANDLE idle) : m_busy(busy), m_hIdle(idle) {}
    ~CBusyScope()
    {
        m_busy = 0;
        if (m_hIdle != NULL)
            ::SetEvent(m_hIdle);
    }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    volatile LONG& m_busy;
    HANDLE m_hIdle;
};

}  // namespace

// Reads the row's cells and names its MP3 file: output folder + file name
// less its last four characters + ".mp3", creating a missing folder first.
void CConverterDlg::PrepareOutputFile(int item)
{
    m_strSourcePath = ReadCell(m_listFiles, item, kColPath);
    m_strFileName = ReadCell(m_listFiles, item, kColFile);
    if (!::PathFileExistsA(m_strOutputFolder))
        ::CreateDirectoryA(m_strOutputFolder, NULL);
    m_strOutputFile = OutputFileName(static_cast<const char*>(m_strOutputFolder), static_cast<const char*>(m_strFileName)).c_str();
}

SMovieFilesJob CConverterDlg::ChosenFilesJob(CStemTable& stems, const std::string& stem)
{
    SMovieFilesJob job;
    job.choices = m_choices;
    job.folderText = static_cast<const char*>(m_strOutputFolder);
    job.stem = stem;
    job.pFolderStems = &stems;
    job.progressWindow = m_hWnd;
    return job;
}

std::vector<std::string> CConverterDlg::TakeRowStems(CStemTable& stems)
{
    std::vector<std::string> taken;
    for (int i = 0; i < m_listFiles.GetItemCount(); ++i) {
        long long sameAs;
        taken.push_back(stems.Take(static_cast<const char*>(ReadCell(m_listFiles, i, kColFile)),
                                   static_cast<const char*>(ReadCell(m_listFiles, i, kColPath)), i, &sameAs));
    }
    return taken;
}

void CConverterDlg::OnConvertToMp3()
{
    if (m_listFiles.GetItemCount() == 0) {
        AfxMessageBox("Please select files.There are'n files in list");
        return;
    }
    int item = m_listFiles.GetNextItem(-1, LVNI_SELECTED);
    if (item == -1) {
        m_listFiles.SetFocus();
        m_listFiles.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        item = 0;
    }
    if (m_bBusy)
        return;

    PrepareOutputFile(item);

    m_bBusy = 1;
    CConvertJob* job = new CConvertJob;
    job->strSourcePath = m_strSourcePath;
    job->strOutputFile = m_strOutputFile;
    job->strOutputFolder = m_strOutputFolder;
    if (!m_choices.IsDefault()) {
        long long sameAs;
        const std::string stem = job->stems.Take(static_cast<const char*>(m_strFileName),
                                                 static_cast<const char*>(m_strSourcePath), 0, &sameAs);
        job->files = ChosenFilesJob(job->stems, stem);
    }
    job->pWindow = this;
    ::ResetEvent(m_hWorkerIdle);
    if (AfxBeginThread(ConvertThreadProc, job) == NULL) {
        delete job;
        m_bBusy = 0;
        ::SetEvent(m_hWorkerIdle);
    }
}

UINT CConverterDlg::ConvertThreadProc(LPVOID pParam)
{
    CConverterDlg* window = static_cast<CConvertJob*>(pParam)->pWindow;
    // Made first, so it ends last: after the job and the reader are gone.
    CBusyScope busy(window->m_bBusy, window->m_hWorkerIdle);
    std::unique_ptr<CConvertJob> job(static_cast<CConvertJob*>(pParam));
    try {
        if (job->strSourcePath.IsEmpty()) {
            AfxMessageBox("Please select a flash first!");
            return (UINT)-1;
        }
        const BOOL written = job->files.choices.IsDefault()
                                 ? ConvertMovie(job->strSourcePath, job->strOutputFile, window->m_hWnd)
                                 : ConvertChosenFiles(job->strSourcePath, job->files);
        if (written)
            ExploreFolder(job->strOutputFolder);
    } catch (CException* e) {
        e->Delete();
        return (UINT)-1;
    } catch (const std::exception&) {
        return (UINT)-1;
    }
    return 0;
}

void CConverterDlg::OnConvertAll()
{
    if (m_listFiles.GetItemCount() == 0) {
        AfxMessageBox("Please select files.There are'n files in list");
        return;
    }
    m_listFiles.SetFocus();
    // The rows' stems are taken before the first converts, so that no
    // file of one movie's sounds takes the name of a movie further down.
    CStemTable stems;
    const std::vector<std::string> rowStems = m_choices.IsDefault() ? std::vector<std::string>() : TakeRowStems(stems);
    for (int i = 0; i < m_listFiles.GetItemCount(); ++i) {
        m_listFiles.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        if (m_bBusy)
            return;
        PrepareOutputFile(i);
        if (m_choices.IsDefault()) {
            ConvertCurrentFile();
        } else if (i < (int)rowStems.size()) {
            m_bBusy = 1;
            CBusyScope busy(m_bBusy, NULL);
            ConvertChosenFiles(m_strSourcePath, ChosenFilesJob(stems, rowStems[i]));
        }
    }
    ExploreFolder(m_strOutputFolder);
}

void CConverterDlg::ConvertCurrentFile()
{
    m_bBusy = 1;
    CBusyScope busy(m_bBusy, NULL);
    ConvertMovie(m_strSourcePath, m_strOutputFile, m_hWnd);
}

// The bar and the label draw themselves the moment their value changes
// (Wine's do), and a worker waits for each progress message: a paint for each
// of the first hundred values cost more than the conversion itself. So the
// first value of a run turns their drawing off, and about 33 ms later they
// are painted once with the values they hold by then.
LRESULT CConverterDlg::OnSwfProgress(WPARAM, LPARAM lParam)
{
    int percent = (int)lParam;
    if (!m_bProgressHeld)
        HoldProgressPaint();
    m_progress.SetPos(percent);
    CString text;
    text.Format("%d", percent);
    text += "%";
    m_staticPercent.SetWindowText(text);
    // Convert All runs no message loop, so no timer fires while it works:
    // its progress is painted here once the time is up.
    if (m_bProgressHeld && !::InSendMessage() && ::GetTickCount() - m_dwProgressHeldAt >= kMinPaintInterval) {
        PaintHeldProgress();
        ::UpdateWindow(m_progress.m_hWnd);
        ::UpdateWindow(m_staticPercent.m_hWnd);
    }
    return 0;
}

void CConverterDlg::HoldProgressPaint()
{
    // Turning drawing back on shows a window: hidden controls are left alone.
    if ((m_progress.GetStyle() & WS_VISIBLE) == 0 || (m_staticPercent.GetStyle() & WS_VISIBLE) == 0)
        return;
    m_progress.SendMessage(WM_SETREDRAW, FALSE, 0);
    m_staticPercent.SendMessage(WM_SETREDRAW, FALSE, 0);
    m_bProgressHeld = true;
    m_dwProgressHeldAt = ::GetTickCount();
    // Fires once the loop runs: during a worker's conversion, or after Convert All.
    ::SetTimer(m_hWnd, kHeldProgressTimer, kMinPaintInterval, NULL);
}

void CConverterDlg::PaintHeldProgress()
{
    ::KillTimer(m_hWnd, kHeldProgressTimer);
    m_bProgressHeld = false;
    m_progress.SendMessage(WM_SETREDRAW, TRUE, 0);
    m_staticPercent.SendMessage(WM_SETREDRAW, TRUE, 0);
    m_progress.Invalidate();
    m_staticPercent.Invalidate();
}

void CConverterDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHeldProgressTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_bProgressHeld)
        PaintHeldProgress();
    else
        ::KillTimer(m_hWnd, kHeldProgressTimer);
}
