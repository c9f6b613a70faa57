#!/usr/bin/env python3
"""Generates src/messages/message_table.cpp from the markdown text of the message table.

Usage: tools/gen_message_table.py TABLE.md [OUTPUT.cpp]

The input holds a section headed "Message table" whose rows read
    - "Japanese key": "English text"
Inside the quotes only \\r, \\n and \\t are escapes; every other backslash and every double quote belongs to
the text. Rows keep their order. The worded row of the proxy-address label, the English texts corrected below and
the runtime's own rows (placed after the row they follow) are supplied here.
"""

import re
import sys

SECTION_START = re.compile(r"^# .*Message table\s*$")
SECTION_END = "**Edge cases worth testing**"
ROW_SEPARATOR = '": "'
EXPECTED_ROWS = 727

# The proxy-address label is described in words; its example host is ours.
PROXY_ROW_MARK = "the label of the proxy-address setting"
PROXY_ROW = ("Proxy アドレス[例:proxy.example.com]", "Proxy Address[Ex: proxy.example.com]")

# English texts that are corrected here: the MIDI notice said the opposite of the Japanese, and the F11
# reload notice had its English lines shifted by one row.
ENGLISH_FIXES = {
    "実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つかりませんでした。\\r\\nMIDI再生なしで起動します。":
        "Unable to find [GuruGuruSMF4.dll]. \\r\\nStarting without MIDI playback.",
    "【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化です！）":
        "[Note] In test play, Shift+F11 switches to full screen (outside test play, F11 alone does!)",
    "・マップファイル": "- Map File",
    "・タイルセット設定": "- Tile Setting",
    "・ユーザデータベース・システムデータベース": "- User Database / System Database",
}

# The runtime's own rows, each placed after the row of the key it follows. The start-up boxes and the image
# report that gave Windows-only advice (a library file looked for beside the executable, a "Config" program,
# running as administrator, the task manager) or named the program by its Windows file name use the rows
# after them, which say what holds on Linux. A refused allocation outside an image ends the game with the row
# after the image's memory message.
OWN_ROWS = [
    ("起動に失敗しました。\\r\\nすでにZere.exeが実行されている可能性があります。\\r\\n\\r\\n※タスクバー上にもZereを確認でき"
     "ない場合は、\\r\\n　Ctrl+Alt+Delの「タスクマネージャ」からZereプロセスを切ってください。", [
        ("起動に失敗しました。\\r\\nグラフィックドライバーが OpenGL 3.3 core のコンテキストとその関数を用意できないか、"
         "\\r\\nSDL の初期化に失敗しました。\\r\\n\\r\\n※原因は標準エラー出力の「platform:」で始まる行に表示されます。",
         "Failed to start-up.\\r\\nThe graphics driver could not provide an OpenGL 3.3 core context and its "
         "functions,\\r\\nor SDL could not start.\\r\\n\\r\\nThe line starting with \"platform:\" on standard error "
         "names the cause."),
    ]),
    ("以下の暗号化データは、現在の Zere.exe では\\r\\n動作させられない未知のバージョンのため読み込めません。\\r\\n"
     "起動を中断します。\\r\\n\\r\\n %s", [
        ("以下の暗号化データは、現在の zere では\\r\\n動作させられない未知のバージョンのため読み込めません。\\r\\n"
         "起動を中断します。\\r\\n\\r\\n %s",
         "The following encrypted data cannot be loaded because of unknown versions that cannot be made to work "
         "with the current zere.\\r\\nStartup has been aborted.\\r\\n\\r\\n %s"),
    ]),
    ("基本情報データ %s が見つかりません。\\r\\n\\r\\n以下のどちらかの理由が考えられます。\\r\\n\\r\\n・ファイルが存在しない。"
     "\\r\\n・暗号化ファイルとZere.exeのバージョンが異なる。", [
        ("基本情報データ %s が見つかりません。\\r\\n\\r\\n以下のどちらかの理由が考えられます。\\r\\n\\r\\n・ファイルが存在"
         "しない。\\r\\n・暗号化ファイルとzereのバージョンが異なる。",
         "Cannot locate basic info data %s.\\r\\nThe following are possible reasons.\\r\\n* The file is missing.\\r\\n"
         "* The version of the encrypted file and zere are different."),
    ]),
    ("編集されたゲームデータのバージョンよりZere.exeのバージョンの方が\\r\\n古いため、クラッシュする可能性があります。"
     "\\r\\nその場合は新しいZere.exeを使用してください。\\r\\n\\r\\nゲームデータのバージョン:%s\\r\\nZere.exeのバージョン:%s", [
        ("編集されたゲームデータのバージョンよりzereのバージョンの方が\\r\\n古いため、クラッシュする可能性があります。"
         "\\r\\nその場合は新しいzereを使用してください。\\r\\n\\r\\nゲームデータのバージョン:%s\\r\\nzereのバージョン:%s",
         "zere version is older than the game data. \\r\\nYou should use the new zere.\\r\\n\\r\\n"
         "Zere data version : %s\\r\\nzere version : %s"),
    ]),
    ("実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つかりませんでした。\\r\\nMIDI再生なしで起動します。", [
        ("MIDI再生に使うソフトウェアシンセサイザー FluidSynth（libfluidsynth）が見つかりませんでした。\\r\\n"
         "MIDI再生なしで起動します。",
         "The software synthesizer FluidSynth (libfluidsynth), which plays MIDI, could not be found.\\r\\n"
         "Starting without MIDI playback."),
        ("MIDI再生に使う General MIDI のサウンドフォントが見つかりませんでした。\\r\\n探した場所： %s\\r\\n"
         "MIDI再生なしで起動します。",
         "No General MIDI soundfont for MIDI playback could be found.\\r\\nLooked for: %s\\r\\n"
         "Starting without MIDI playback."),
    ]),
    ("前回の起動失敗を検知しました。\\r\\nこのあと起動に失敗した場合は、【ゲームを閉じた後】、以下のどちらかをお試しく"
     "ださい。\\r\\n\\r\\n-「Config」を起動し「グラフィック表示モード」を「ソフトウェアモード」にする。\\r\\n\\r\\n- "
     "または「Zere.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。", [
        ("前回の起動失敗を検知しました。\\r\\nこのあと起動に失敗した場合は、【ゲームを閉じた後】、以下をお試しください。"
         "\\r\\n\\r\\n-「Zere.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。",
         "A previous start-up failure was detected.\\r\\nIf start-up fails after this, [after closing the game], "
         "please try the following.\\r\\n\\r\\n- Open Zere.ini and change the SoftModeFlag line to "
         "SoftModeFlag=1."),
    ]),
    ("WindowsVistaの場合「管理者として実行」でゲームを起動することで問題が解消されます。", [
        ("ファイルが破損しているか、画像として読み込めません。", "The file is damaged or cannot be read as an image."),
    ]),
    ("以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\\r\\n\\r\\n %s", [
        ("以下のゲームフォルダは存在しません。起動を中止します。\\r\\n\\r\\n %s",
         "The following game folder does not exist. Abort startup.\\r\\n\\r\\n %s"),
        ("以下のゲームフォルダはフォルダではありません。起動を中止します。\\r\\n\\r\\n %s",
         "The following game folder is not a folder. Abort startup.\\r\\n\\r\\n %s"),
        ("以下のフォルダまたはファイルはゲームフォルダの外を指しているため、起動を中止します。\\r\\n\\r\\n %s",
         "The following folder or file leads outside the game folder. Abort startup.\\r\\n\\r\\n %s"),
        ("/proc が使えないため、ファイルの場所を確かめられません。起動を中止します。"
         "/proc をマウントしてから起動してください。",
         "/proc is not available, so where files lie cannot be checked. Abort startup. "
         "Mount /proc and start again."),
    ]),
    ("%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。", [
        ("メモリが足りなくなったため、ゲームを終了します。", "The game ends because it ran out of memory."),
    ]),
    ("強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です", [
        ("マップ%dのタイルセット番号%dは存在しません", "Map %d uses tileset %d, which does not exist"),
        ("前のタイルセットをそのまま使います", "The tileset in use stays in use"),
    ]),
]


def add_own_rows(rows):
    for after, own in OWN_ROWS:
        at = next(i for i, (key, _) in enumerate(rows) if key == after) + 1
        rows[at:at] = own
    return rows


def read_rows(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    start = next(i for i, line in enumerate(lines) if SECTION_START.match(line))
    rows = []
    for line in lines[start + 1:]:
        if line.startswith(SECTION_END) or line.startswith("# "):
            break
        if line.startswith("- " + PROXY_ROW_MARK):
            rows.append(PROXY_ROW)
            continue
        if not line.startswith('- "'):
            continue
        if line.count(ROW_SEPARATOR) != 1 or not line.endswith('"'):
            sys.exit("ambiguous row: " + line)
        key, english = line[3:-1].split(ROW_SEPARATOR)
        rows.append((key, ENGLISH_FIXES.get(key, english)))
    return rows


def cpp_literal(text):
    """A u"..." literal whose value is the row text (\\r, \\n, \\t decoded, other backslashes literal)."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text) and text[i + 1] in "rnt":
            out.append("\\" + text[i + 1])
            i += 2
            continue
        if c == "?" and i > 0 and text[i - 1] == "?":
            out.append("\\?")  # no trigraphs
        else:
            out.append({"\\": "\\\\", '"': '\\"'}.get(c, c))
        i += 1
    return 'u"' + "".join(out) + '"'


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    rows = read_rows(sys.argv[1])
    keys = [key for key, _ in rows]
    if len(rows) != EXPECTED_ROWS or len(set(keys)) != len(keys):
        sys.exit(f"expected {EXPECTED_ROWS} unique keys, found {len(rows)} rows, {len(set(keys))} keys")
    rows = add_own_rows(rows)
    missing = set(ENGLISH_FIXES) - set(keys)
    if missing:
        sys.exit("corrected keys not found: " + ", ".join(sorted(missing)))
    body = "\n".join(f"    {{{cpp_literal(k)},\n     {cpp_literal(e)}}}," for k, e in rows)
    text = f"""// Generated by tools/gen_message_table.py. Do not edit by hand.
// clang-format off
#include "messages/message_table.h"

#include <iterator>

namespace {{

constexpr MessageRow kRows[] = {{
{body}
}};

static_assert(std::size(kRows) == MESSAGE_TABLE_SIZE);

}}  // namespace

std::span<const MessageRow> MessageTable() {{ return kRows; }}
"""
    output = sys.argv[2] if len(sys.argv) == 3 else "src/messages/message_table.cpp"
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
