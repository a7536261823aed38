// COptionsDlg: the boxes show the choices when the box opens and are read
// back only by OK.
#include "options_dlg.h"

#include "resource.h"

namespace {

struct SFormatButton {
    int id;
    EAudioFormat format;
};

// A format needs a row here both to be shown and to be read back. The MP3 and FLAC ids must also
// be the lowest and highest, since they bound the range CheckRadioButton clears.
const SFormatButton kFormatButtons[] = {
    {IDC_FORMAT_MP3, EAudioFormat::kMp3},
    {IDC_FORMAT_WAV, EAudioFormat::kWav},
    {IDC_FORMAT_FLAC, EAudioFormat::kFlac},
};

}  // namespace

// m_choices is a copy, so the caller's own choices stay as they were until it takes this member
// back.
COptionsDlg::COptionsDlg(const SSoundChoices& choices, CWnd* pParent)
    : CDialog(IDD_OPTIONS, pParent), m_choices(choices)
{
}

BOOL COptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::CheckDlgButton(m_hWnd, IDC_OPTION_SPRITES, m_choices.bSprites ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OPTION_EACH, m_choices.bEach ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OPTION_SOUNDTRACK, m_choices.bSoundtrack ? BST_CHECKED : BST_UNCHECKED);
    for (const SFormatButton& button : kFormatButtons) {
        if (button.format == m_choices.format)
            ::CheckRadioButton(m_hWnd, IDC_FORMAT_MP3, IDC_FORMAT_FLAC, button.id);
    }
    return TRUE;
}

void COptionsDlg::OnOK()
{
    // Fields without a box here, such as bCues, keep the value passed to the constructor.
    m_choices.bSprites = ::IsDlgButtonChecked(m_hWnd, IDC_OPTION_SPRITES) == BST_CHECKED;
    m_choices.bEach = ::IsDlgButtonChecked(m_hWnd, IDC_OPTION_EACH) == BST_CHECKED;
    m_choices.bSoundtrack = ::IsDlgButtonChecked(m_hWnd, IDC_OPTION_SOUNDTRACK) == BST_CHECKED;
    // With no button checked, the earlier format stays.
    for (const SFormatButton& button : kFormatButtons) {
        if (::IsDlgButtonChecked(m_hWnd, button.id) == BST_CHECKED)
            m_choices.format = button.format;
    }
    CDialog::OnOK();
}
