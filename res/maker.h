// The maker's addresses and texts. Used both by the resource script (link
// labels take their target from their own text) and by the code.
#pragma once

#define MAKER_DOMAIN            "www.kelvora.example"
#define MAKER_HOME_URL          "https://www.kelvora.example/"
#define MAKER_SUPPORT_EMAIL     "support@kelvora.example"
#define MAKER_SUPPORT_MAILTO    "mailto:support@kelvora.example"
#define MAKER_LEGAL_NOTICE      "Copyright (C) 2026 Kelvora. All rights reserved."
// The About box has room for one short line only.
#define MAKER_LEGAL_NOTICE_LINE "Copyright (C) 2026 Kelvora"

// Product names sit under "Other Products" in the About box, in narrow labels.
#define PRODUCT1_NAME           "Tonecutter"
#define PRODUCT1_URL            "https://www.kelvora.example/tonecutter/"
#define PRODUCT1_DESCRIPTION    "Cut and join MP3 and WAV files."
#define PRODUCT2_NAME           "Framegrab"
#define PRODUCT2_URL            "https://www.kelvora.example/framegrab/"
#define PRODUCT2_DESCRIPTION    "Save every picture and shape of a Flash movie as PNG or BMP files, and rebuild a movie from them."
#define PRODUCT3_NAME           "Clipmerge"
#define PRODUCT3_URL            "https://www.kelvora.example/clipmerge/"
#define PRODUCT4_NAME           "Tagsmith"
#define PRODUCT4_URL            "https://www.kelvora.example/tagsmith/"

#define DOWNLOAD_SITE_DOMAIN    "softcrate.example"  // fits its centred label
#define DOWNLOAD_SITE_URL       "https://www.softcrate.example/"
#define DOWNLOAD_SITE_DESCRIPTION "Softcrate: small, tested Windows tools, free to download and try."

#define HELP_FILE_NAME          "Kelvora_Brindlepot.chm"
