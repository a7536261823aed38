// Files and folders dropped from the shell on the window. One drop is one add
// command: a movie file (".swf", any case) is added as Add Files adds it, a
// folder's "*.swf" files as Add Folder adds them, but after the rows already
// there; anything else is left out. The drop adds at most 1000 files, and the
// limit is told in the words of the command whose kind of item reached it.
#include "converter_dlg.h"
#include "list_fill.h"
#include "swf.h"

namespace {

bool IsMovieName(const CString& path)
{
    const int length = path.GetLength();
    return length >= 4 && lstrcmpiA(static_cast<const char*>(path) + length - 4, ".swf") == 0;
}

}  // namespace

void CConverterDlg::OnDropFiles(HDROP hDropInfo)
{
    CDroppedFiles dropped(hDropInfo);
    // While a box or dialog is open over the window it takes no drop, as it
    // takes no click.
    if (!IsWindowEnabled())
        return;

    // As for Add Files: when movie files were dropped and the limit did not
    // end the drop, the progress display starts again at 0%.
    bool tookFiles = false;
    bool endedAtLimit = false;
    {
        CListFill fill(m_listFiles);
        try {
            AfxTranslateAllocationFailure([&] {
                CSwf swf;
                int count = 0;
                for (UINT i = 0; i < dropped.GetCount() && !endedAtLimit; ++i) {
                    CString path = dropped.GetPath(i);
                    DWORD attributes = ::GetFileAttributesA(path);
                    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                        if (path.ReverseFind('\\') != path.GetLength() - 1)
                            path += "\\";
                        endedAtLimit = !AppendFolderMovies(path, count, fill);
                    } else if (IsMovieName(path)) {
                        tookFiles = true;
                        endedAtLimit = !AppendChosenMovie(swf, path, count, fill);
                    }
                }
            });
        } catch (CException* e) {
            fill.Paint();
            AfxMessageBox("Open file failed");
            e->Delete();
        }
    }
    if (!tookFiles || endedAtLimit)
        return;
    m_progress.SetPos(0);
    m_staticPercent.SetWindowText("0%");
    m_listFiles.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}
