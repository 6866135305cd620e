<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ApplyCommand</name>
    <message>
        <source>tcstool apply FILES... --changes C.jsonl -o OUT.tcs [--no-sources] [--checksums]
       [--header FILE] [--recursive]</source>
        <translation>tcstool apply 文件... --changes 修改.jsonl -o 输出.tcs [--no-sources] [--checksums]
       [--header 文件] [--recursive]</translation>
    </message>
    <message>
        <source>Write a new TCS file from TCS files with the changes of a changes file made: every record in
order, less the dropped ones, a relabelled record with its new label, a re-lined one with its
new lines, and every other record byte for byte as it stands. A change names its file by the
path given here (the same path, or the same file) and its record by number, from 1. A change
whose sha256 is not that of the record now, whose record does not exist, or whose file is not
given is refused with its line number, and nothing is written. OUT.tcs gets its sources file,
OUT.tcs.sources.jsonl, unless --no-sources.
Exit status: 0 done, 1 damaged records were left out, 2 usage error, a change refused, or a
file that cannot be read or written (nothing is written).</source>
        <translation>按修改文件中的修改，由 TCS 文件写出一个新的 TCS 文件：按顺序包含每条记录，去掉被删除的记录，
重新标注的记录使用新标签，重新画线的记录使用新的真值线，其余每条记录逐字节保持原样。修改用这里给出的
路径（相同的路径，或同一个文件）指明其文件，用从 1 起的编号指明其记录。sha256 与记录现在的不符、
记录不存在或文件未给出的修改会连同其行号被拒绝，此时什么也不写。除非给出 --no-sources，
输出.tcs 会附带其来源文件 输出.tcs.sources.jsonl。
退出状态：0 完成，1 略去了损坏的记录，2 用法错误、有修改被拒绝或有文件无法读取或写入（什么也不写）。</translation>
    </message>
    <message>
        <source>The TCS file to write.</source>
        <translation>要写入的 TCS 文件。</translation>
    </message>
    <message>
        <source>The changes file (JSON Lines, a change a line).</source>
        <translation>修改文件（JSON Lines，每行一条修改）。</translation>
    </message>
    <message>
        <source>--changes is missing</source>
        <translation>缺少 --changes</translation>
    </message>
    <message>
        <source>%1: line %2: %3</source>
        <translation>%1：第 %2 行：%3</translation>
    </message>
    <message>
        <source>%1 change(s) refused; nothing was written</source>
        <translation>拒绝了 %1 条修改；什么也没有写</translation>
    </message>
    <message>
        <source>%1: %2 sample(s) of %3 file(s): %4 dropped, %5 relabelled, %6 re-lined
</source>
        <translation>%1：%3 个文件的 %2 个样本：删除 %4 个，重新标注 %5 个，重新画线 %6 个
</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Quorlin</source>
        <translation>关于 Quorlin</translation>
    </message>
    <message>
        <source>Quorlin Version %1</source>
        <translation>Quorlin 版本 %1</translation>
    </message>
    <message>
        <source>Copyright (C) 2025</source>
        <translation>版权所有 (C) 2025</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CCommandLineInfo</name>
    <message>
        <source>%1: unknown switch %2 ignored (put -- before a file name that begins with &apos;-&apos;)
</source>
        <translation>%1：忽略未知的开关 %2（以“-”开头的文件名前面请加 --）
</translation>
    </message>
    <message>
        <source>%1: only the first file is opened, not %2
</source>
        <translation>%1：只打开第一个文件，不打开 %2
</translation>
    </message>
</context>
<context>
    <name>CCurationDesk</name>
    <message>
        <source>The changes file %1 cannot be read: %2
Its marks are not shown, and no change is added to it.</source>
        <translation>无法读取更改文件 %1：%2
不显示其中的标记，也不会向其中添加更改。</translation>
    </message>
    <message>
        <source>%1 change(s) of this file read from %2.</source>
        <translation>已从 %2 读取此文件的 %1 处更改。</translation>
    </message>
    <message>
        <source> · %1 dropped, %2 corrected, %3 flagged</source>
        <translation> · 已删除 %1 个，已更正 %2 个，已标记 %3 个</translation>
    </message>
    <message>
        <source>undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>No change can be kept for this file: its changes file cannot be read.</source>
        <translation>无法为此文件保存更改：无法读取其更改文件。</translation>
    </message>
    <message>
        <source>Record %1 is damaged: a change to it could not be applied.</source>
        <translation>记录 %1 已损坏：对它的更改无法应用。</translation>
    </message>
    <message>
        <source>The change cannot be kept: %1</source>
        <translation>无法保存该更改：%1</translation>
    </message>
    <message>
        <source>Record %1 dropped; kept in %2.</source>
        <translation>记录 %1 已删除；保存在 %2 中。</translation>
    </message>
    <message>
        <source>Record %1 restored; kept in %2.</source>
        <translation>记录 %1 已恢复；保存在 %2 中。</translation>
    </message>
    <message>
        <source>Record %1: flag taken back; kept in %2.</source>
        <translation>记录 %1：已取消标记；保存在 %2 中。</translation>
    </message>
    <message>
        <source>Record %1 flagged “check”; kept in %2.</source>
        <translation>记录 %1 已标记为“check”（待检查）；保存在 %2 中。</translation>
    </message>
    <message>
        <source>Record %1 relabelled “%2”; kept in %3.</source>
        <translation>记录 %1 的标签已改为“%2”；保存在 %3 中。</translation>
    </message>
    <message>
        <source>Record %1: %2 line(s); kept in %3.</source>
        <translation>记录 %1：%2 条线；保存在 %3 中。</translation>
    </message>
    <message>
        <source>Undone: record %1, by a change appended to %2.</source>
        <translation>已撤销：记录 %1，以追加到 %2 的更改撤销。</translation>
    </message>
    <message>
        <source>Redone: record %1.</source>
        <translation>已重做：记录 %1。</translation>
    </message>
    <message>
        <source>%1: %2 sample(s) written, %3 dropped, %4 relabelled, %5 re-lined.</source>
        <translation>%1：已写入 %2 个样本，删除 %3 个，改标签 %4 个，改线 %5 个。</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>%1 is not written: changes of %2 cannot be applied.
%3</source>
        <translation>未写入 %1：%2 中的更改无法应用。
%3</translation>
    </message>
    <message>
        <source>%1 is not written: %2</source>
        <translation>未写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>CFileException</name>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>a symbolic link, which is not replaced</source>
        <translation>是符号链接，不会被替换</translation>
    </message>
    <message>
        <source>the input file, which is not replaced</source>
        <translation>是输入文件，不会被替换</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A file&apos;s name (%1) and what went wrong with it (%2).</extracomment>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>CFileReload</name>
    <message>
        <source>%1 is no longer on the disk; the page shown is from the file as it was.</source>
        <translation>%1 已不在磁盘上；显示的页面来自文件原来的内容。</translation>
    </message>
    <message>
        <source>%1 has changed on the disk and was read again.</source>
        <translation>%1 在磁盘上已更改，已重新读取。</translation>
    </message>
    <message>
        <source>%1; the page shown is from the file as it was.</source>
        <translation>%1；显示的页面来自文件原来的内容。</translation>
    </message>
    <message>
        <source>%1 was read again.</source>
        <translation>%1 已重新读取。</translation>
    </message>
</context>
<context>
    <name>CFileStepper</name>
    <message>
        <source>There is no next TCS file in this folder.</source>
        <translation>此文件夹中没有下一个 TCS 文件。</translation>
    </message>
    <message>
        <source>There is no previous TCS file in this folder.</source>
        <translation>此文件夹中没有上一个 TCS 文件。</translation>
    </message>
</context>
<context>
    <name>CFindDlg</name>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Fi&amp;nd in the labels:</source>
        <translation>在标签中查找(&amp;N)：</translation>
    </message>
    <message>
        <source>&amp;Find Next</source>
        <translation>查找下一个(&amp;F)</translation>
    </message>
</context>
<context>
    <name>CGoToDlg</name>
    <message>
        <source>&amp;Page</source>
        <translation>页(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Sample</source>
        <translation>样本(&amp;S)</translation>
    </message>
    <message>
        <source>Go To</source>
        <translation>转到</translation>
    </message>
    <message>
        <source>&amp;Number:</source>
        <translation>编号(&amp;N)：</translation>
    </message>
    <message>
        <source>Go to:</source>
        <translation>转到：</translation>
    </message>
    <message>
        <source>(the file is still being counted)</source>
        <translation>（仍在统计文件）</translation>
    </message>
    <message>
        <source>(1 to %1)</source>
        <translation>（1 至 %1）</translation>
    </message>
</context>
<context>
    <name>CLabelDlg</name>
    <message>
        <source>&amp;Label:</source>
        <translation>标签(&amp;L)：</translation>
    </message>
    <message>
        <source>Label of Record %1</source>
        <translation>记录 %1 的标签</translation>
    </message>
</context>
<context>
    <name>CLinesDlg</name>
    <message>
        <source>&amp;Add Line</source>
        <translation>添加线(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Remove Line</source>
        <translation>删除线(&amp;R)</translation>
    </message>
    <message>
        <source>Lines of Record %1</source>
        <translation>记录 %1 的线</translation>
    </message>
    <message>
        <source>Drag an end to move it; click a line to select it. Each edit is kept at once.</source>
        <translation>拖动端点可移动它；单击一条线可选中它。每次编辑都会立即保存。</translation>
    </message>
</context>
<context>
    <name>CLinesInPlace</name>
    <message>
        <source>Editing lines in place: drag an end to move it, drag across the image to add a line, click a line and press Delete to remove it; Esc leaves. The lines are those of the sample selected.</source>
        <translation>就地编辑线：拖动端点可移动它，在图像上拖过可添加一条线，单击一条线再按 Delete 可删除它；按 Esc 退出。编辑的是所选样本的线。</translation>
    </message>
    <message>
        <source>Line editing left.</source>
        <translation>已退出线编辑。</translation>
    </message>
    <message>
        <source>No line added to record %1: %2</source>
        <translation>未给记录 %1 添加线：%2</translation>
    </message>
    <message>
        <source>Remove &amp;Line</source>
        <translation>删除线(&amp;L)</translation>
    </message>
    <message>
        <source>Leave Line &amp;Editing</source>
        <translation>退出线编辑(&amp;E)</translation>
    </message>
    <message>
        <source>Click a line of the sample selected to select it; Delete then removes it.</source>
        <translation>单击所选样本的一条线以选中它，然后按 Delete 删除它。</translation>
    </message>
</context>
<context>
    <name>CPageNavigator</name>
    <message>
        <source>There is no page %1: the file holds %2 page.</source>
        <translation>没有第 %1 页：文件只有 %2 页。</translation>
    </message>
    <message>
        <source>There is no page %1: the file holds %2 pages.</source>
        <translation>没有第 %1 页：文件只有 %2 页。</translation>
    </message>
    <message>
        <source>There is no sample %1: the file holds %2 sample.</source>
        <translation>没有样本 %1：文件只有 %2 个样本。</translation>
    </message>
    <message>
        <source>There is no sample %1: the file holds %2 samples.</source>
        <translation>没有样本 %1：文件只有 %2 个样本。</translation>
    </message>
    <message>
        <source>Counting the pages of the file…</source>
        <translation>正在统计文件的页数…</translation>
    </message>
    <message>
        <source>There is no page %1.</source>
        <translation>没有第 %1 页。</translation>
    </message>
    <message>
        <source>There is no sample %1.</source>
        <translation>没有样本 %1。</translation>
    </message>
    <message>
        <source>Finding the samples shown…</source>
        <translation>正在查找显示的样本…</translation>
    </message>
    <message>
        <source>There is no shown page %1: the samples shown make %2 page.</source>
        <translation>没有显示页 %1：显示的样本共 %2 页。</translation>
    </message>
    <message>
        <source>There is no shown page %1: the samples shown make %2 pages.</source>
        <translation>没有显示页 %1：显示的样本共 %2 页。</translation>
    </message>
    <message>
        <source>Record %1 is not among the samples shown.</source>
        <translation>记录 %1 不在显示的样本中。</translation>
    </message>
</context>
<context>
    <name>CPageReader</name>
    <message>
        <source>label unit %1 of %2 (%3) is neither a GB 2312 code nor a single-byte character</source>
        <translation>标签的第 %1 个单元（共 %2 个；%3）既不是 GB 2312 编码，也不是单字节字符</translation>
    </message>
    <message>
        <source>, nor are %1 more</source>
        <translation>，另有 %1 个单元也不是</translation>
    </message>
    <message>
        <source>; the label&apos;s text ends before unit %1, whose first byte is zero</source>
        <translation>；标签文字在第 %1 个单元之前结束，该单元的第一个字节为零</translation>
    </message>
    <message>
        <source>the file now ends here; it was %1 bytes long when it was opened</source>
        <translation>文件现在在此处结束；打开时它长 %1 字节</translation>
    </message>
    <message>
        <source>(the file now ends at byte %1; it was %2 bytes long when it was opened)</source>
        <translation>（文件现在在字节 %1 处结束；打开时它长 %2 字节）</translation>
    </message>
    <message>
        <source>; no records are read</source>
        <translation>；不读取任何记录</translation>
    </message>
    <message>
        <source>the file ends inside its header</source>
        <translation>文件在文件头中结束</translation>
    </message>
    <message>
        <source>header size %1 is outside %2 to %3</source>
        <translation>文件头大小 %1 不在 %2 至 %3 之间</translation>
    </message>
    <message>
        <source>the file ends inside its header (%1 of %2 bytes)</source>
        <translation>文件在文件头中结束（只有 %2 字节中的 %1 字节）</translation>
    </message>
    <message>
        <source>more pages than the viewer can count; reading stops</source>
        <translation>页数超出查看器能够计数的范围；停止读取</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>What is wrong (%1), then where the file now ends (%2).</extracomment>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s record words</source>
        <translation>文件在记录的开头两个字中结束</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s line count</source>
        <translation>文件在记录的真值线数中结束</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s ground-truth lines</source>
        <translation>文件在记录的真值线中结束</translation>
    </message>
    <message>
        <source>line count %1 is above %2; lines %3 to %1 are skipped</source>
        <translation>真值线数 %1 超过 %2；跳过第 %3 至 %1 条真值线</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s label length</source>
        <translation>文件在记录的标签长度中结束</translation>
    </message>
    <message>
        <source>label length %1 is negative; reading stops before this record</source>
        <translation>标签长度 %1 为负数；在此记录之前停止读取</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s label</source>
        <translation>文件在记录的标签中结束</translation>
    </message>
    <message>
        <source>label length %1 is above %2; units %3 to %1 are skipped</source>
        <translation>标签长度 %1 超过 %2；跳过第 %3 至 %1 个单元</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s height and width</source>
        <translation>文件在记录的高度和宽度中结束</translation>
    </message>
    <message>
        <source>height %1 is negative; reading stops before this record</source>
        <translation>高度 %1 为负数；在此记录之前停止读取</translation>
    </message>
    <message>
        <source>width %1 is negative; reading stops before this record</source>
        <translation>宽度 %1 为负数；在此记录之前停止读取</translation>
    </message>
    <message>
        <source>the file ends inside the record&apos;s pixels (%1 of %2 bytes); </source>
        <translation>文件在记录的像素中结束（只有 %2 字节中的 %1 字节）；</translation>
    </message>
    <message>
        <source>none of its %1 rows is shown</source>
        <translation>其 %1 行均不显示</translation>
    </message>
    <message>
        <source>only the %1 of %2 rows that begin in the file are shown</source>
        <translation>只显示在文件中开始的 %1 行（共 %2 行）</translation>
    </message>
    <message>
        <source>, the missing end of the last one white</source>
        <translation>，最后一行缺少的部分显示为白色</translation>
    </message>
    <message>
        <source>the file is now empty; it was %1 bytes long when it was opened</source>
        <translation>文件现在是空的；打开时它长 %1 字节</translation>
    </message>
</context>
<context>
    <name>CPredictionsDesk</name>
    <message>
        <source>%1 cannot be read as predictions: %2</source>
        <translation>无法将 %1 读作预测：%2</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 holds nothing for %2.</source>
        <translation>%1 中没有 %2 的内容。</translation>
    </message>
    <message>
        <source>%1 record(s) flagged for review in %2; F8 goes to the next.</source>
        <translation>%2 中有 %1 条记录被标记待审阅；按 F8 转到下一条。</translation>
    </message>
    <message>
        <source>%1 prediction(s) read from %2; F8 goes to the next that differs.</source>
        <translation>已从 %2 读取 %1 条预测；按 F8 转到下一个不一致的样本。</translation>
    </message>
    <message>
        <source>No sample after this one differs from its prediction or is flagged.</source>
        <translation>此样本之后没有与预测不一致或被标记的样本。</translation>
    </message>
    <message>
        <source>No sample before this one differs from its prediction or is flagged.</source>
        <translation>此样本之前没有与预测不一致或被标记的样本。</translation>
    </message>
    <message>
        <source>Predictions or flags (*.jsonl)</source>
        <translation>预测或标记 (*.jsonl)</translation>
    </message>
</context>
<context>
    <name>CPrintScale</name>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Print at &amp;screen size (one image pixel per 1/96 inch, made smaller to fit the paper&apos;s width)</source>
        <translation>按屏幕大小打印(&amp;S)（每个图像像素 1/96 英寸，页面比纸宽时缩小到纸张的宽度）</translation>
    </message>
</context>
<context>
    <name>CProblemsDlg</name>
    <message>
        <source>Problems</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>What is wrong</source>
        <translation>问题所在</translation>
    </message>
    <message>
        <source>&amp;Go to the Record</source>
        <translation>转到该记录(&amp;G)</translation>
    </message>
    <message>
        <source>header</source>
        <translation>文件头</translation>
    </message>
    <message>
        <source>No problem found so far: the file is still being read.</source>
        <translation>目前尚未发现问题：仍在读取文件。</translation>
    </message>
    <message>
        <source>The file has no problems.</source>
        <translation>文件没有问题。</translation>
    </message>
    <message>
        <source>The first %1 of %2 problems.</source>
        <translation>共 %2 个问题中的前 %1 个。</translation>
    </message>
    <message>
        <source>The problems found so far: the file is still being read.</source>
        <translation>目前发现的问题：仍在读取文件。</translation>
    </message>
</context>
<context>
    <name>CProfile</name>
    <message>
        <source>%1 cannot be deleted</source>
        <translation>无法删除 %1</translation>
    </message>
</context>
<context>
    <name>CQuorlinApp</name>
    <message>
        <source>quorlin: --predictions needs a file, and is left out
</source>
        <translation>quorlin：--predictions 需要一个文件，已忽略
</translation>
    </message>
</context>
<context>
    <name>CQuorlinDoc</name>
    <message>
        <source>%1
This is not a regular file, so nothing is saved to it.</source>
        <translation>%1
这不是普通文件，因此不会向它保存任何内容。</translation>
    </message>
    <message>
        <source>%1
This file holds data. Saving would replace it with an empty document, so it is left as it is.</source>
        <translation>%1
此文件中有数据。保存会用空文档替换它，因此保持原样。</translation>
    </message>
</context>
<context>
    <name>CQuorlinView</name>
    <message>
        <source>Cannot open the TGR file</source>
        <translation>无法打开 TGR 文件</translation>
    </message>
    <message>
        <source>Off-line touching character string with a ground-truth(*.tcs)</source>
        <translation>带真值的脱机手写粘连字符串(*.tcs)</translation>
    </message>
</context>
<context>
    <name>CSampleFinder</name>
    <message>
        <source>Looking for %1 in the labels…</source>
        <translation>正在标签中查找 %1…</translation>
    </message>
    <message>
        <source>The search for %1 stopped: the file could not be read to its end.</source>
        <translation>查找 %1 已停止：无法将文件读到末尾。</translation>
    </message>
    <message>
        <source>No label holds %1.</source>
        <translation>没有标签含有 %1。</translation>
    </message>
    <message>
        <source>Found %1 in record %2, on page %3.</source>
        <translation>在第 %3 页的记录 %2 中找到 %1。</translation>
    </message>
    <message>
        <source> The search passed the end of the file and went on from its start.</source>
        <translation>查找已越过文件末尾，从文件开头继续。</translation>
    </message>
    <message>
        <source> The search passed the start of the file and went on from its end.</source>
        <translation>查找已越过文件开头，从文件末尾继续。</translation>
    </message>
</context>
<context>
    <name>CSampleGrid</name>
    <message>
        <source>Rows %1 px</source>
        <translation>行高 %1 像素</translation>
    </message>
</context>
<context>
    <name>CSampleMenu</name>
    <message>
        <source>Copy &amp;Image</source>
        <translation>复制图像(&amp;I)</translation>
    </message>
    <message>
        <source>Copy &amp;Label</source>
        <translation>复制标签(&amp;L)</translation>
    </message>
    <message>
        <source>Copy &amp;Details</source>
        <translation>复制详细信息(&amp;D)</translation>
    </message>
</context>
<context>
    <name>CShortcutsDlg</name>
    <message>
        <source>(nothing: the command is not offered)</source>
        <translation>（无：不提供该命令）</translation>
    </message>
    <message>
        <source>PgDown</source>
        <translation>PgDown</translation>
    </message>
    <message>
        <source>Next page (in the grid: the next grid page)</source>
        <translation>下一页（网格中：下一网格页）</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>PgUp</translation>
    </message>
    <message>
        <source>Previous page (in the grid: the previous grid page)</source>
        <translation>上一页（网格中：上一网格页）</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen; close the print preview</source>
        <translation>退出全屏；关闭打印预览</translation>
    </message>
    <message>
        <source>Left, Right, Up, Down</source>
        <translation>左、右、上、下</translation>
    </message>
    <message>
        <source>In the grid: select the sample beside the one selected</source>
        <translation>网格中：选择所选样本旁边的样本</translation>
    </message>
    <message>
        <source>Space, Shift+Space</source>
        <translation>Space、Shift+Space</translation>
    </message>
    <message>
        <source>In the grid: the next, the previous grid page</source>
        <translation>网格中：下一、上一网格页</translation>
    </message>
    <message>
        <source>Ctrl+Wheel</source>
        <translation>Ctrl+滚轮</translation>
    </message>
    <message>
        <source>Zoom in or out about the mouse</source>
        <translation>以鼠标为中心放大或缩小</translation>
    </message>
    <message>
        <source>Middle button, dragged</source>
        <translation>按住中键拖动</translation>
    </message>
    <message>
        <source>Pan: the page follows the mouse</source>
        <translation>平移：页面随鼠标移动</translation>
    </message>
    <message>
        <source>Right button on a sample</source>
        <translation>在样本上按右键</translation>
    </message>
    <message>
        <source>Copy Image, Copy Label, Copy Details</source>
        <translation>复制图像、复制标签、复制详细信息</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>Does</source>
        <translation>作用</translation>
    </message>
    <message>
        <source>Click on a sample</source>
        <translation>单击样本</translation>
    </message>
    <message>
        <source>Select it (a frame round it) and name it in the status bar</source>
        <translation>选中它（周围加框）并在状态栏中显示它</translation>
    </message>
    <message>
        <source>Drag on the sample selected, editing lines in place</source>
        <translation>就地编辑线时在所选样本上拖动</translation>
    </message>
    <message>
        <source>From an end: move it; from elsewhere on the image: add a line; a click on a line selects it</source>
        <translation>从端点拖动：移动它；从图像其他位置拖动：添加一条线；单击一条线：选中它</translation>
    </message>
    <message>
        <source>Del, editing lines in place</source>
        <translation>就地编辑线时按 Del</translation>
    </message>
    <message>
        <source>Remove the line selected</source>
        <translation>删除所选的线</translation>
    </message>
    <message>
        <source>Esc, editing lines in place</source>
        <translation>就地编辑线时按 Esc</translation>
    </message>
    <message>
        <source>Leave the line editing</source>
        <translation>退出线编辑</translation>
    </message>
</context>
<context>
    <name>CShowDlg</name>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>&amp;All samples</source>
        <translation>所有样本(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Dropped</source>
        <translation>已删除(&amp;D)</translation>
    </message>
    <message>
        <source>F&amp;lagged</source>
        <translation>已标记(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Changed (relabelled or re-lined)</source>
        <translation>已更改（改标签或改线）(&amp;C)</translation>
    </message>
    <message>
        <source>Differing from their &amp;prediction</source>
        <translation>与预测不一致(&amp;P)</translation>
    </message>
    <message>
        <source>Da&amp;maged</source>
        <translation>已损坏(&amp;M)</translation>
    </message>
    <message>
        <source>Passing the &amp;filter:</source>
        <translation>通过筛选(&amp;F)：</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>宽度(&amp;W)：</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>高度(&amp;H)：</translation>
    </message>
    <message>
        <source>L&amp;ines:</source>
        <translation>线数(&amp;I)：</translation>
    </message>
    <message>
        <source>Label le&amp;ngth:</source>
        <translation>标签长度(&amp;N)：</translation>
    </message>
    <message>
        <source>Label &amp;has any of:</source>
        <translation>标签含有其中任一字符(&amp;H)：</translation>
    </message>
    <message>
        <source>Label ma&amp;tches:</source>
        <translation>标签匹配(&amp;T)：</translation>
    </message>
</context>
<context>
    <name>CViewZoom</name>
    <message>
        <source>Zoom %1</source>
        <translation>缩放 %1</translation>
    </message>
</context>
<context>
    <name>CatCommand</name>
    <message>
        <source>tcstool cat FILES... -o OUT.tcs [--header FILE] [--recursive]</source>
        <translation>tcstool cat 文件... -o 输出.tcs [--header 文件] [--recursive]</translation>
    </message>
    <message>
        <source>Copy the sound records of TCS files, and of the .tcs files in folders, into one new TCS file,
in order, each byte for byte as it stands. The header is the first file&apos;s, unless --header
names another TCS file. A damaged record is left out and named, so
  tcstool cat cut.tcs -o fixed.tcs
saves the sound part of a damaged file. OUT.tcs appears only when it is whole, and may not
be one of the inputs.
Exit status: 0 all sound, 1 damaged records were left out, 2 usage error or a file that
cannot be read or written (nothing is written).</source>
        <translation>将 TCS 文件（以及目录中的 .tcs 文件）的完好记录按顺序复制到一个新的 TCS 文件中，每条记录逐字节
保持原样。文件头取第一个文件的，除非 --header 指定另一个 TCS 文件。损坏的记录被略去并列出，因此
  tcstool cat cut.tcs -o fixed.tcs
可以保存损坏文件中完好的部分。输出.tcs 只在完整写好后才出现，且不能是输入文件之一。
退出状态：0 全部完好，1 略去了损坏的记录，2 用法错误或有文件无法读取或写入（什么也不写）。</translation>
    </message>
    <message>
        <source>The TCS file to write.</source>
        <translation>要写入的 TCS 文件。</translation>
    </message>
    <message>
        <source>%1: %2 sample(s) of %3 file(s)
</source>
        <translation>%1：%3 个文件的 %2 个样本
</translation>
    </message>
</context>
<context>
    <name>Curation</name>
    <message>
        <source>cannot open %1, the library that computes SHA-256 digests: %2</source>
        <translation>无法打开计算 SHA-256 摘要的库 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not among the files given</source>
        <translation>%1 不在给出的文件之中</translation>
    </message>
    <message>
        <source>record %1 of %2 is damaged (%3)</source>
        <translation>%2 的记录 %1 已损坏（%3）</translation>
    </message>
    <message>
        <source>record %1 of %2 has changed since the change was made: its sha256 is %3, not %4</source>
        <translation>%2 的记录 %1 在修改之后已改变：其 sha256 为 %3，而不是 %4</translation>
    </message>
    <message>
        <source>record %1 of %2 cannot hold the change: %3</source>
        <translation>%2 的记录 %1 无法容纳该修改：%3</translation>
    </message>
    <message>
        <source>%1 has no record %2 (it holds %3)</source>
        <translation>%1 没有记录 %2（它只有 %3 条）</translation>
    </message>
    <message>
        <source>missing, or not a list of [x1, y1, x2, y2]</source>
        <translation>缺少，或不是 [x1, y1, x2, y2] 的列表</translation>
    </message>
    <message>
        <source>%1 lines; a record holds at most %2</source>
        <translation>%1 条线；一条记录最多容纳 %2 条</translation>
    </message>
    <message>
        <source>line %1 is not [x1, y1, x2, y2] of whole numbers from 0 to 65535</source>
        <translation>第 %1 条线不是由 0 到 65535 的整数组成的 [x1, y1, x2, y2]</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is none of drop, restore, relabel, lines, flag, note</source>
        <translation>“%1”不是 drop、restore、relabel、lines、flag、note 中的任何一个</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>为空</translation>
    </message>
    <message>
        <source>not 64 hexadecimal digits</source>
        <translation>不是 64 位十六进制数字</translation>
    </message>
    <message>
        <source>not one word of letters, digits, &apos;-&apos;, &apos;_&apos; or &apos;.&apos; (at most %1)</source>
        <translation>不是由字母、数字、“-”、“_”或“.”组成的单个词（最多 %1 个字符）</translation>
    </message>
    <message>
        <source>not a time as YYYY-MM-DDTHH:MM:SSZ</source>
        <translation>不是 YYYY-MM-DDTHH:MM:SSZ 形式的时间</translation>
    </message>
    <message>
        <source>record %1 of B is none of the records of A that are left in order, relabelled or re-lined or not</source>
        <translation>B 的记录 %1 不是 A 中按顺序剩下的任何一条记录（无论是否重新标注或重新画线）</translation>
    </message>
    <message>
        <source>record %1 of B comes from record %2 of A, which is not after the one before it: changes keep the order</source>
        <translation>B 的记录 %1 来自 A 的记录 %2，它不在前一条之后：修改保持记录的顺序</translation>
    </message>
    <message>
        <source>no change makes record %1 of B from record %2 of A (they differ in more than the label and the lines)</source>
        <translation>没有修改能由 A 的记录 %2 得到 B 的记录 %1（两者的差别不止标签和真值线）</translation>
    </message>
    <message>
        <source>%1: line %2: %3</source>
        <translation>%1：第 %2 行：%3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>the line is longer than %1 bytes</source>
        <translation>该行长于 %1 字节</translation>
    </message>
    <message>
        <source>not JSON (%1 at byte %2)</source>
        <translation>不是 JSON（第 %2 字节处%1）</translation>
    </message>
    <message>
        <source>not a JSON object</source>
        <translation>不是 JSON 对象</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>缺少</translation>
    </message>
    <message>
        <source>not a string</source>
        <translation>不是字符串</translation>
    </message>
    <message>
        <source>not a whole number from %1 to %2</source>
        <translation>不是 %1 到 %2 之间的整数</translation>
    </message>
    <message>
        <source>%1 characters; a label holds at most %2</source>
        <translation>%1 个字符；标签最多容纳 %2 个</translation>
    </message>
    <message>
        <source>character %1, &apos;%2&apos; (U+%3), has no GB 2312 code</source>
        <translation>第 %1 个字符“%2”（U+%3）没有 GB 2312 编码</translation>
    </message>
    <message>
        <source>not a record number (from 1) or a range A-B: %1</source>
        <translation>不是记录号（从 1 起）或范围 A-B：%1</translation>
    </message>
    <message>
        <source>%1 has no usable TCS header</source>
        <translation>%1 没有可用的 TCS 文件头</translation>
    </message>
    <message>
        <source>record %1 where record %2 is next</source>
        <translation>应为记录 %2，却是记录 %1</translation>
    </message>
    <message>
        <source>the line is cut short</source>
        <translation>该行不完整</translation>
    </message>
    <message>
        <source>%1 is older than %2, which has been written since; its records are named as they stand in it</source>
        <translation>%1 比之后写过的 %2 旧；其记录按它们在该文件中的位置指明</translation>
    </message>
    <message>
        <source>%1; the records of %2 are named as they stand in it</source>
        <translation>%1；%2 的记录按它们在该文件中的位置指明</translation>
    </message>
    <message>
        <source>%1 names %2 record(s), but %3 holds %4: it does not describe that file</source>
        <translation>%1 列出 %2 条记录，但 %3 有 %4 条：它描述的不是该文件</translation>
    </message>
    <message>
        <source>no record begins there</source>
        <translation>该处没有记录开始</translation>
    </message>
    <message>
        <source>the record there is damaged (%1)</source>
        <translation>该处的记录已损坏（%1）</translation>
    </message>
    <message>
        <source>record %1 has no line in the sources file</source>
        <translation>记录 %1 在来源文件中没有对应的行</translation>
    </message>
    <message>
        <source>record %1 of %2 (offset %3)</source>
        <translation>%2 的记录 %1（偏移 %3）</translation>
    </message>
    <message>
        <source>record %1 has changed: its sha256 is %2, its sources line says %3</source>
        <translation>记录 %1 已改变：其 sha256 为 %2，来源文件中的行记为 %3</translation>
    </message>
    <message>
        <source>the source of record %1, %2, is gone: %3</source>
        <translation>记录 %1 的来源 %2 已不存在：%3</translation>
    </message>
    <message>
        <source>record %1 is not a copy of its source, %2: their bytes differ</source>
        <translation>记录 %1 不是其来源 %2 的副本：两者的字节不同</translation>
    </message>
    <message>
        <source>the source of record %1, %2, has changed since: its pixels differ</source>
        <translation>记录 %1 的来源 %2 之后已改变：像素不同</translation>
    </message>
    <message>
        <source>line %1 of the sources file names record %2, which the file does not hold</source>
        <translation>来源文件的第 %1 行列出记录 %2，但文件中没有该记录</translation>
    </message>
    <message>
        <source>A record holds at most %1 lines: remove one before adding another.</source>
        <translation>一条记录最多容纳 %1 条线：请先删除一条再添加。</translation>
    </message>
</context>
<context>
    <name>CurationRun</name>
    <message>
        <source>%1: line %2 is cut short (a crash while it was written?) and is left out</source>
        <translation>%1：第 %2 行不完整（写入时崩溃？），已略去</translation>
    </message>
</context>
<context>
    <name>DamageReport</name>
    <message>
        <source>Record %1, at byte %2</source>
        <translation>记录 %1（字节 %2 处）</translation>
    </message>
    <message>
        <source>record %1, at byte %2</source>
        <translation>记录 %1（字节 %2 处）</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>文件头</translation>
    </message>
    <message>
        <source>header</source>
        <translation>文件头</translation>
    </message>
    <message>
        <source>At byte %1</source>
        <translation>字节 %1 处</translation>
    </message>
    <message>
        <source>at byte %1</source>
        <translation>字节 %1 处</translation>
    </message>
    <message>
        <source>The file %1 is damaged.
%2: %3.
What could be read is shown.</source>
        <translation>文件 %1 已损坏。
%2：%3。
已显示能够读取的部分。</translation>
    </message>
    <message>
        <source>%1 is damaged: %2: %3.</source>
        <translation>%1 已损坏：%2：%3。</translation>
    </message>
</context>
<context>
    <name>DiffCommand</name>
    <message>
        <source>tcstool diff A.tcs B.tcs -o C.jsonl</source>
        <translation>tcstool diff A.tcs B.tcs -o 修改.jsonl</translation>
    </message>
    <message>
        <source>Write the changes that make B from A as a changes file: tcstool apply A.tcs --changes C.jsonl
then gives B byte for byte. B&apos;s records are matched to A&apos;s through B&apos;s sources file, or by
their bytes in order; a record of A that B lacks is dropped, one that B holds with another
label or other lines is relabelled or re-lined. B must hold only records of A, in A&apos;s order.
Exit status: 0 done, 1 a file has problems, 2 usage error, B cannot be made from A, or a file
that cannot be read or written (nothing is written).</source>
        <translation>将由 A 得到 B 的修改写成修改文件：随后 tcstool apply A.tcs --changes 修改.jsonl 逐字节得到 B。
B 的记录通过 B 的来源文件与 A 的记录对应，或按顺序比较字节；B 中没有的 A 的记录被删除，B 中标签或
真值线不同的记录被重新标注或重新画线。B 只能包含 A 的记录，并保持 A 中的顺序。
退出状态：0 完成，1 有文件存在问题，2 用法错误、无法由 A 得到 B 或有文件无法读取或写入（什么也不写）。</translation>
    </message>
    <message>
        <source>The file the changes apply to.</source>
        <translation>修改所作用的文件。</translation>
    </message>
    <message>
        <source>The file they make.</source>
        <translation>修改得到的文件。</translation>
    </message>
    <message>
        <source>The changes file to write.</source>
        <translation>要写入的修改文件。</translation>
    </message>
    <message>
        <source>%1 cannot be made from %2: %3</source>
        <translation>无法由 %2 得到 %1：%3</translation>
    </message>
    <message>
        <source>%1: %2 change(s): %3 drop(s), %4 relabel(s), %5 lines change(s)
</source>
        <translation>%1：%2 条修改：删除 %3 条，重新标注 %4 条，修改真值线 %5 条
</translation>
    </message>
</context>
<context>
    <name>EvalCommand</name>
    <message>
        <source>The predictions, as JSON Lines.</source>
        <translation>预测，JSON Lines 格式。</translation>
    </message>
    <message>
        <source>Full-width and ASCII forms are different characters (１ is not 1).</source>
        <translation>全角与 ASCII 形式是不同的字符（１ 不是 1）。</translation>
    </message>
    <message>
        <source>How many of the most frequent confusions to list (default 20).</source>
        <translation>列出多少个最常见的混淆（默认 20）。</translation>
    </message>
    <message>
        <source>Threads that read and align (default: one a core).</source>
        <translation>读取和对齐的线程数（默认：每个核心一个）。</translation>
    </message>
    <message>
        <source>--predictions P.jsonl is needed</source>
        <translation>需要 --predictions P.jsonl</translation>
    </message>
    <message>
        <source>--confusions takes a whole number from 0: %1</source>
        <translation>--confusions 需要一个从 0 起的整数：%1</translation>
    </message>
    <message>
        <source>tcstool eval FILES... --predictions P.jsonl [--json] [--worst N -o W.jsonl]
       [--worst-by errors|score] [--strict-width] [--confusions N] [--recursive] [--jobs N]</source>
        <translation>tcstool eval 文件... --predictions P.jsonl [--json] [--worst N -o W.jsonl]
       [--worst-by errors|score] [--strict-width] [--confusions N] [--recursive] [--jobs N]</translation>
    </message>
    <message>
        <source>Judge a model&apos;s predictions against the labels of a data set. P.jsonl holds one prediction
a line: {&quot;file&quot;: PATH, &quot;record&quot;: N, &quot;text&quot;: TEXT, &quot;score&quot;: NUMBER} (&quot;file&quot; may be left out
when one file is given, &quot;score&quot; always). Each sound sample with a prediction is aligned with
it at least cost; where several alignments cost as little, the one with the most correct
characters is taken. Printed for the whole set, for each file and for each label length: the
accurate rate AR = (N - S - D - I) / N and the correct rate CR = (N - S - D) / N over the N
true characters, with S substituted, D deleted and I inserted; the character error rate
(S + D + I) / N; the share of samples read exactly; the most frequent confusions. Full-width
and ASCII forms count as the same character unless --strict-width. Samples without a
prediction are counted and left out of the rates. --worst N -o W.jsonl appends the N samples
with the most errors (or, --worst-by score, the lowest scores) to a changes file, as flags
for review.
Exit status: 0 done, 1 a prediction names no sound sample or a file has problems, 2 usage
error, a file that cannot be read, or a line of P.jsonl that is not a prediction.</source>
        <translation>用标签评判模型对数据集的预测。P.jsonl 每行一条预测：
{&quot;file&quot;: PATH, &quot;record&quot;: N, &quot;text&quot;: TEXT, &quot;score&quot;: NUMBER}（只给一个文件时可省略 &quot;file&quot;，
&quot;score&quot; 总可省略）。每个有预测的完好样本都与其预测按最小代价对齐；几种对齐代价同样小时，
取正确字符最多的一种。对整个数据集、每个文件和每种标签长度给出：正确率 AR = (N - S - D - I) / N
和识别率 CR = (N - S - D) / N（N 为真实字符数，S 替换、D 删除、I 插入），字符错误率
(S + D + I) / N，完全读对的样本比例，以及最常见的混淆。除非 --strict-width，全角与 ASCII
形式算作同一字符。没有预测的样本只计数，不计入各项比率。--worst N -o W.jsonl 把错误最多
（或 --worst-by score 时得分最低）的 N 个样本作为待审标记追加到修改文件。
退出状态：0 完成，1 有预测不对应任何完好样本或文件有问题，2 用法错误、文件无法读取，
或 P.jsonl 的某行不是预测。</translation>
    </message>
    <message>
        <source>Flag the N worst samples in the changes file that -o names.</source>
        <translation>在 -o 指定的修改文件中标记最差的 N 个样本。</translation>
    </message>
    <message>
        <source>The worst are those with the most errors (errors, the default) or the lowest scores (score).</source>
        <translation>最差的样本是错误最多的（errors，默认）或得分最低的（score）。</translation>
    </message>
    <message>
        <source>The changes file the flags are appended to (made when missing).</source>
        <translation>追加标记的修改文件（不存在时创建）。</translation>
    </message>
    <message>
        <source>--worst takes a whole number from 1: %1</source>
        <translation>--worst 需要一个从 1 起的整数：%1</translation>
    </message>
    <message>
        <source>-o names the changes file of --worst, which is not given</source>
        <translation>-o 指定 --worst 的修改文件，但没有给出 --worst</translation>
    </message>
    <message>
        <source>--worst-by takes errors or score: %1</source>
        <translation>--worst-by 取 errors 或 score：%1</translation>
    </message>
    <message>
        <source>--worst-by goes with --worst</source>
        <translation>--worst-by 需与 --worst 一起使用</translation>
    </message>
    <message>
        <source>-o %1 is one of the files read</source>
        <translation>-o %1 是要读取的文件之一</translation>
    </message>
    <message>
        <source>%1: %2 sample(s) flagged</source>
        <translation>%1：标记了 %2 个样本</translation>
    </message>
</context>
<context>
    <name>Evaluation</name>
    <message>
        <source>line %1: %2 is not one of the files given</source>
        <translation>第 %1 行：%2 不是所给的文件之一</translation>
    </message>
    <message>
        <source>line %1: record %2 of %3 is damaged; its prediction is left out</source>
        <translation>第 %1 行：%3 的记录 %2 已损坏，其预测不计</translation>
    </message>
    <message>
        <source>line %1: %2 has no record %3</source>
        <translation>第 %1 行：%2 没有记录 %3</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>interrupted; %1 holds the samples written so far, and no samples.jsonl</source>
        <translation>已中断；%1 中只有已写入的样本，没有 samples.jsonl</translation>
    </message>
    <message>
        <source>exported %1 sample(s) to %2</source>
        <translation>已将 %1 个样本导出到 %2</translation>
    </message>
    <message>
        <source>exported %1 sample(s) of %2 file(s) to %3</source>
        <translation>已将 %2 个文件中的 %1 个样本导出到 %3</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>First sample to export (from 1).</source>
        <translation>要导出的第一个样本（从 1 起）。</translation>
    </message>
    <message>
        <source>Last sample to export.</source>
        <translation>要导出的最后一个样本。</translation>
    </message>
    <message>
        <source>Export the black-and-white image.</source>
        <translation>导出黑白图像。</translation>
    </message>
    <message>
        <source>Draw the ground-truth lines in red, as the viewer does.</source>
        <translation>像查看器一样用红色画出真值线。</translation>
    </message>
    <message>
        <source>Threads that encode and write PNG (default: one a core).</source>
        <translation>编码和写入 PNG 的线程数（默认：每个处理器核心一个）。</translation>
    </message>
    <message>
        <source>tcstool export FILES... -o DIR [--from N] [--to M] [--bw] [--with-lines] [--force] [--jobs N] [--recursive] [--format png|lmdb|webdataset] [--shard-size N] [--shuffle [--seed N]]</source>
        <translation>tcstool export 文件... -o 目录 [--from N] [--to M] [--bw] [--with-lines] [--force] [--jobs N] [--recursive] [--format png|lmdb|webdataset] [--shard-size N] [--shuffle [--seed N]]</translation>
    </message>
    <message>
        <source>Write every sample of a TCS file as a PNG of its image, named by its index counted from 1
(000001.png, ...), and samples.jsonl with one line per sample. Samples of records the reader
finds damaged are left out and listed; the exit status is then 1.
Several files, or a folder (every .tcs file in it): each file&apos;s samples go into a folder of
DIR named after the file (made unique when two files share a name), and one samples.jsonl in
DIR describes them all, each line naming its file; --from and --to count within each file.
--format lmdb writes one LMDB database DIR instead: image-000000001 (the PNG), label-000000001
(the label in UTF-8) and meta-000000001 (the sample&apos;s line of samples.jsonl) for each sample,
counted from 1 in the order of export, and num-samples. --format webdataset writes tar shards
DIR/shard-000000.tar, ... with KEY.png, KEY.txt and KEY.json for each sample (KEY: the file&apos;s
title and the record number), and DIR/shards.txt with each shard&apos;s number of samples. Either
is in place only when whole: an export that is interrupted or fails leaves neither.
Exit status: 0 all sound, 1 problems found (every file is still exported), 2 usage error, a
file that cannot be read (the others are still exported) or a file that cannot be written.</source>
        <translation>将 TCS 文件中每个样本的图像写成 PNG 文件，以从 1 起计的序号命名（000001.png……），
并写入 samples.jsonl，每个样本一行。已损坏的记录中的样本不导出，只列出问题；此时
退出状态为 1。
多个文件或一个目录（其中的每个 .tcs 文件）：每个文件的样本写入 -o 所指目录中以该
文件命名的子目录（两个文件同名时名称会加以区分），该目录中的一个 samples.jsonl 描述
全部样本，每行注明所属文件；--from 和 --to 在每个文件内计数。
--format lmdb 改为写入一个 LMDB 数据库（-o 所指目录）：每个样本按导出顺序从 1 起计，
写入 image-000000001（PNG）、label-000000001（UTF-8 标签）和 meta-000000001（该样本在
samples.jsonl 中的一行），另有 num-samples。--format webdataset 写入 tar 分片
目录/shard-000000.tar……，每个样本为 KEY.png、KEY.txt 和 KEY.json（KEY：文件名和记录号），
并写入 目录/shards.txt，列出每个分片的样本数。两者都只在完整时才出现：被中断或失败的
导出不留下任何一个。
退出状态：0 全部正常，1 发现问题（每个文件仍会导出），2 用法错误、有文件无法读取
（其他文件仍会导出）或有文件无法写入。</translation>
    </message>
    <message>
        <source>The folder to write into (with --format lmdb: the database).</source>
        <translation>要写入的目录（使用 --format lmdb 时为数据库）。</translation>
    </message>
    <message>
        <source>Write into a folder that holds files; what an earlier export left there
(its PNG files, samples.jsonl, shards, temporary files) is removed first.
With --format lmdb: replace an earlier database.</source>
        <translation>写入已有文件的目录；先删除之前的导出留在其中的文件
（PNG 文件、samples.jsonl、分片和临时文件）。
使用 --format lmdb 时：替换之前的数据库。</translation>
    </message>
    <message>
        <source>What to write: png (default), lmdb or webdataset.</source>
        <translation>要写入的格式：png（默认）、lmdb 或 webdataset。</translation>
    </message>
    <message>
        <source>FORMAT</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Samples a shard holds, with --format webdataset (default: 10000).</source>
        <translation>每个分片的样本数，用于 --format webdataset（默认：10000）。</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Write the samples in a random order across all files (lmdb and webdataset),
the same order for the same seed on any machine.</source>
        <translation>以跨越所有文件的随机顺序写入样本（lmdb 和 webdataset），
同一种子在任何机器上都得到同一顺序。</translation>
    </message>
    <message>
        <source>The seed of --shuffle, a whole number from 0 (default: 0).</source>
        <translation>--shuffle 的种子，从 0 起的整数（默认：0）。</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos;: png, lmdb or webdataset</source>
        <translation>未知格式“%1”：应为 png、lmdb 或 webdataset</translation>
    </message>
    <message>
        <source>--shard-size goes with --format webdataset</source>
        <translation>--shard-size 须与 --format webdataset 一起使用</translation>
    </message>
    <message>
        <source>--shard-size takes a whole number from 1</source>
        <translation>--shard-size 须为从 1 起的整数</translation>
    </message>
    <message>
        <source>--shuffle goes with --format lmdb or webdataset</source>
        <translation>--shuffle 须与 --format lmdb 或 webdataset 一起使用</translation>
    </message>
    <message>
        <source>--seed goes with --shuffle</source>
        <translation>--seed 须与 --shuffle 一起使用</translation>
    </message>
    <message>
        <source>--seed takes a whole number from 0</source>
        <translation>--seed 须为从 0 起的整数</translation>
    </message>
</context>
<context>
    <name>ExportFolder</name>
    <message>
        <source>%1 exists and is not a folder</source>
        <translation>%1 已存在，但不是目录</translation>
    </message>
    <message>
        <source>%1 already holds files; use --force to write into it anyway</source>
        <translation>%1 中已有文件；如仍要写入，请使用 --force</translation>
    </message>
    <message>
        <source>another export is writing into %1; wait for it to end</source>
        <translation>另一个导出正在写入 %1；请等它结束</translation>
    </message>
</context>
<context>
    <name>FileSetRun</name>
    <message>
        <source>%1: out of memory</source>
        <translation>%1：内存不足</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>无法读取 %1</translation>
    </message>
</context>
<context>
    <name>FrameworkStrings</name>
    <message>
        <source>Untitled</source>
        <translation>无标题</translation>
    </message>
    <message>
        <source>Failed to create empty document.</source>
        <translation>无法创建空文档。</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>System registry entries have been removed and the INI file (if any) was deleted.</source>
        <translation>已删除系统注册表项，并已删除 INI 文件（如果有）。</translation>
    </message>
    <message>
        <source>The settings could not be removed:
%1</source>
        <translation>无法删除设置：
%1</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>内存不足。</translation>
    </message>
    <message>
        <source>An unexpected error occurred:
%1</source>
        <translation>发生意外错误：
%1</translation>
    </message>
    <message>
        <source>Failed to save document.
%1</source>
        <translation>无法保存文档。
%1</translation>
    </message>
    <message>
        <source>No printer is installed. Choose Print... to print to a PDF file.</source>
        <translation>未安装打印机。请选择“打印...”打印到 PDF 文件。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; is not installed.</source>
        <translation>未安装打印机“%1”。</translation>
    </message>
    <message>
        <source>The print job could not be started.</source>
        <translation>无法开始打印作业。</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>打印(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;One Page</source>
        <translation>单页(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Two Page</source>
        <translation>双页(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>unknown exception</source>
        <translation>未知异常</translation>
    </message>
</context>
<context>
    <name>InfoCommand</name>
    <message>
        <source>tcstool info FILES... [--json] [--recursive]</source>
        <translation>tcstool info 文件... [--json] [--recursive]</translation>
    </message>
    <message>
        <source>Read a whole TCS file and report its size, records, pages, image sizes and problems.
Several files, or a folder (every .tcs file in it): a line for each file and a total (with
--json, one object whose &quot;files&quot; list holds the object of each file, and &quot;totals&quot;); the
problems are listed on standard error.
Exit status: 0 sound, 1 problems found, 2 usage error or a file not readable (the others
are still read).</source>
        <translation>读取整个 TCS 文件，报告其大小、记录、页、图像尺寸和问题。
多个文件或一个目录（其中的每个 .tcs 文件）：每个文件一行，另加一行总计（使用 --json
时输出一个对象，其 &quot;files&quot; 列表包含每个文件的对象，&quot;totals&quot; 为总计）；问题列在标准
错误输出上。
退出状态：0 正常，1 发现问题，2 用法错误或有文件无法读取（其他文件仍会读取）。</translation>
    </message>
</context>
<context>
    <name>InputFiles</name>
    <message>
        <source>cannot read the folder %1: %2</source>
        <translation>无法读取目录 %1：%2</translation>
    </message>
    <message>
        <source>the folder %1 holds no .tcs files</source>
        <translation>目录 %1 中没有 .tcs 文件</translation>
    </message>
    <message>
        <source>the folder %1 holds no .tcs files (--recursive looks in its sub-folders)</source>
        <translation>目录 %1 中没有 .tcs 文件（--recursive 会查找其子目录）</translation>
    </message>
</context>
<context>
    <name>LmdbSink</name>
    <message>
        <source>%1 is a symbolic link; name the folder it points to</source>
        <translation>%1 是符号链接；请指定它所指向的目录</translation>
    </message>
    <message>
        <source>%1 already holds files other than a database; name a new folder</source>
        <translation>%1 中已有数据库以外的文件；请指定一个新目录</translation>
    </message>
    <message>
        <source>%1 already holds a database; use --force to replace it</source>
        <translation>%1 中已有数据库；使用 --force 替换它</translation>
    </message>
    <message>
        <source>%1 is a file being exported; it is not replaced</source>
        <translation>%1 是正在导出的文件；不会替换它</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>LocationText</name>
    <message>
        <source>Page %1 of %2 · </source>
        <translation>第 %1 页，共 %2 页 · </translation>
    </message>
    <message>
        <source>sample %1 of %2</source>
        <translation>样本 %1，共 %2 个</translation>
    </message>
    <message>
        <source>samples %1–%2 of %3</source>
        <translation>样本 %1–%2，共 %3 个</translation>
    </message>
    <message>
        <source>End of file</source>
        <translation>文件结尾</translation>
    </message>
    <message>
        <source>No samples</source>
        <translation>没有样本</translation>
    </message>
    <message>
        <source> · file damaged</source>
        <translation> · 文件已损坏</translation>
    </message>
    <message>
        <source>Sample %1 of %2</source>
        <translation>样本 %1，共 %2 个</translation>
    </message>
    <message>
        <source>Samples %1–%2 of %3</source>
        <translation>样本 %1–%2，共 %3 个</translation>
    </message>
    <message>
        <source>%1 samples of %2–%3 of %4</source>
        <translation>%2–%3 中的 %1 个样本，共 %4 个</translation>
    </message>
    <message>
        <source>Shown page %1 of %2 · </source>
        <translation>显示页第 %1 页，共 %2 页 · </translation>
    </message>
    <message>
        <source>No samples shown</source>
        <translation>没有显示的样本</translation>
    </message>
    <message>
        <source>Finding the samples shown…</source>
        <translation>正在查找显示的样本…</translation>
    </message>
</context>
<context>
    <name>NewTcsOptions</name>
    <message>
        <source>Copy the header of this TCS file (default: the first input&apos;s).</source>
        <translation>复制此 TCS 文件的文件头（默认：第一个输入文件的）。</translation>
    </message>
    <message>
        <source>no TCS files in %1</source>
        <translation>%1 中没有 TCS 文件</translation>
    </message>
    <message>
        <source>Write no OUT.tcs.sources.jsonl (a line for each record naming the file and record it came from).</source>
        <translation>不写 输出.tcs.sources.jsonl（每条记录一行，指明它来自的文件和记录）。</translation>
    </message>
    <message>
        <source>Give each line of the sources file the SHA-256 of its record&apos;s bytes, for tcstool verify.</source>
        <translation>在来源文件的每一行中给出其记录字节的 SHA-256，供 tcstool verify 使用。</translation>
    </message>
    <message>
        <source>--checksums goes into the sources file, which --no-sources leaves out</source>
        <translation>--checksums 写入来源文件，而 --no-sources 不写来源文件</translation>
    </message>
</context>
<context>
    <name>PageCommand</name>
    <message>
        <source>tcstool page FILE K [--json]</source>
        <translation>tcstool page 文件 K [--json]</translation>
    </message>
    <message>
        <source>Show page K (counted from 1) of a TCS file as the viewer reads it.</source>
        <translation>按查看器的读法显示 TCS 文件的第 K 页（从 1 起计）。</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>The TCS file.</source>
        <translation>TCS 文件。</translation>
    </message>
    <message>
        <source>The page number, from 1.</source>
        <translation>页码，从 1 起。</translation>
    </message>
</context>
<context>
    <name>PageLayout</name>
    <message>
        <source>%1--Page %2</source>
        <translation>%1--第 %2 页</translation>
    </message>
    <message>
        <source>%1--Shown page %2</source>
        <translation>%1--显示页第 %2 页</translation>
    </message>
</context>
<context>
    <name>PngEncoder</name>
    <message>
        <source>cannot write %1: the PNG encoder failed: %2</source>
        <translation>无法写入 %1：PNG 编码失败：%2</translation>
    </message>
</context>
<context>
    <name>Predictions</name>
    <message>
        <source>not a JSON value</source>
        <translation>不是 JSON 值</translation>
    </message>
    <message>
        <source>not a JSON object</source>
        <translation>不是 JSON 对象</translation>
    </message>
    <message>
        <source>no &quot;record&quot;</source>
        <translation>没有 &quot;record&quot;</translation>
    </message>
    <message>
        <source>&quot;record&quot; is not a whole number from 1</source>
        <translation>&quot;record&quot; 不是从 1 起的整数</translation>
    </message>
    <message>
        <source>no &quot;text&quot;</source>
        <translation>没有 &quot;text&quot;</translation>
    </message>
    <message>
        <source>&quot;text&quot; is not a string</source>
        <translation>&quot;text&quot; 不是字符串</translation>
    </message>
    <message>
        <source>&quot;text&quot; is longer than 10000 characters</source>
        <translation>&quot;text&quot; 超过 10000 个字符</translation>
    </message>
    <message>
        <source>&quot;score&quot; is not a number</source>
        <translation>&quot;score&quot; 不是数字</translation>
    </message>
    <message>
        <source>no &quot;file&quot;, which is needed where several files are given</source>
        <translation>没有 &quot;file&quot;，给出多个文件时需要它</translation>
    </message>
    <message>
        <source>&quot;file&quot; is not a string</source>
        <translation>&quot;file&quot; 不是字符串</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>a second prediction for record %1 of %2 (the first is on line %3)</source>
        <translation>%2 的记录 %1 有第二条预测（第一条在第 %3 行）</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>%1: %2 of %3 file(s), %4%, %5 sample(s), %6 s left</source>
        <translation>%1：%3 个文件已完成 %2 个，%4%，%5 个样本，还剩 %6 秒</translation>
    </message>
    <message>
        <source>info</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>render</source>
        <translation>绘制</translation>
    </message>
    <message>
        <source>stats</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>cat</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>select</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>split</source>
        <translation>拆分</translation>
    </message>
    <message>
        <source>index</source>
        <translation>索引</translation>
    </message>
    <message>
        <source>apply</source>
        <translation>应用修改</translation>
    </message>
    <message>
        <source>diff</source>
        <translation>比较</translation>
    </message>
    <message>
        <source>salvage</source>
        <translation>抢救</translation>
    </message>
    <message>
        <source>verify</source>
        <translation>校验</translation>
    </message>
</context>
<context>
    <name>QuorlinResources</name>
    <message>
        <source>OLE initialization failed.  Make sure that the OLE libraries are the correct version.</source>
        <translation>OLE 初始化失败。请确认 OLE 库的版本正确。</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>大写</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>滚动</translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation>创建新文档
新建</translation>
    </message>
    <message>
        <source>Open an existing document
Open</source>
        <translation>打开现有文档
打开</translation>
    </message>
    <message>
        <source>Save the active document
Save</source>
        <translation>保存活动文档
保存</translation>
    </message>
    <message>
        <source>Save the active document with a new name
Save As</source>
        <translation>用新名称保存活动文档
另存为</translation>
    </message>
    <message>
        <source>Change the printer and printing options
Print Setup</source>
        <translation>更改打印机和打印选项
打印设置</translation>
    </message>
    <message>
        <source>Print the active document
Print</source>
        <translation>打印活动文档
打印</translation>
    </message>
    <message>
        <source>Display full pages
Print Preview</source>
        <translation>显示整页
打印预览</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard
Copy</source>
        <translation>复制所选内容并将其放到剪贴板上
复制</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard
Cut</source>
        <translation>剪切所选内容并将其放到剪贴板上
剪切</translation>
    </message>
    <message>
        <source>Insert Clipboard contents
Paste</source>
        <translation>插入剪贴板内容
粘贴</translation>
    </message>
    <message>
        <source>Undo the last action
Undo</source>
        <translation>撤销上一步操作
撤销</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>显示程序信息、版本号和版权
关于</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation>退出应用程序；提示保存文档
退出</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>显示或隐藏工具栏
切换工具栏</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>显示或隐藏状态栏
切换状态栏</translation>
    </message>
    <message>
        <source>Read the file shown again from the disk
Reload</source>
        <translation>从磁盘重新读取显示的文件
重新加载</translation>
    </message>
    <message>
        <source>Print the page as large as it looks on the screen
Print at Screen Size</source>
        <translation>按页面在屏幕上显示的大小打印
按屏幕大小打印</translation>
    </message>
    <message>
        <source>Find a sample by the text of its label
Find</source>
        <translation>按标签文字查找样本
查找</translation>
    </message>
    <message>
        <source>Find the next sample whose label holds the text
Find Next</source>
        <translation>查找标签含有该文字的下一个样本
查找下一个</translation>
    </message>
    <message>
        <source>Find the previous sample whose label holds the text
Find Previous</source>
        <translation>查找标签含有该文字的上一个样本
查找上一个</translation>
    </message>
    <message>
        <source>Show the page larger
Zoom In</source>
        <translation>放大显示页面
放大</translation>
    </message>
    <message>
        <source>Show the page smaller
Zoom Out</source>
        <translation>缩小显示页面
缩小</translation>
    </message>
    <message>
        <source>Show the page one image pixel to one screen pixel
Actual Size</source>
        <translation>按一个图像像素对应一个屏幕像素显示页面
实际大小</translation>
    </message>
    <message>
        <source>Go to a page or a sample by its number
Go To</source>
        <translation>按编号转到某一页或某个样本
转到</translation>
    </message>
    <message>
        <source>Go to the first page
First Page</source>
        <translation>转到第一页
第一页</translation>
    </message>
    <message>
        <source>Go to the last page
Last Page</source>
        <translation>转到最后一页
最后一页</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>打开此文档</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation>新建(&amp;N)	Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>打开(&amp;O)...	Ctrl+O</translation>
    </message>
    <message>
        <source>Reloa&amp;d	F5</source>
        <translation>重新加载(&amp;D)	F5</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>保存(&amp;S)	Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>另存为(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>打印(&amp;P)...	Ctrl+P</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>打印预览(&amp;V)</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>打印设置(&amp;R)...</translation>
    </message>
    <message>
        <source>Print at Screen Si&amp;ze</source>
        <translation>按屏幕大小打印(&amp;Z)</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>最近的文件</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>撤销(&amp;U)	Ctrl+Z</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>剪切(&amp;T)	Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>复制(&amp;C)	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>粘贴(&amp;P)	Ctrl+V</translation>
    </message>
    <message>
        <source>&amp;Find...	Ctrl+F</source>
        <translation>查找(&amp;F)...	Ctrl+F</translation>
    </message>
    <message>
        <source>Find &amp;Next	F3</source>
        <translation>查找下一个(&amp;N)	F3</translation>
    </message>
    <message>
        <source>Find Pre&amp;vious	Shift+F3</source>
        <translation>查找上一个(&amp;V)	Shift+F3</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>Zoom &amp;In	Ctrl+=</source>
        <translation>放大(&amp;I)	Ctrl+=</translation>
    </message>
    <message>
        <source>Zoom &amp;Out	Ctrl+-</source>
        <translation>缩小(&amp;O)	Ctrl+-</translation>
    </message>
    <message>
        <source>&amp;Actual Size	Ctrl+0</source>
        <translation>实际大小(&amp;A)	Ctrl+0</translation>
    </message>
    <message>
        <source>&amp;Go To...	Ctrl+G</source>
        <translation>转到(&amp;G)...	Ctrl+G</translation>
    </message>
    <message>
        <source>&amp;First Page	Ctrl+Home</source>
        <translation>第一页(&amp;F)	Ctrl+Home</translation>
    </message>
    <message>
        <source>&amp;Last Page	Ctrl+End</source>
        <translation>最后一页(&amp;L)	Ctrl+End</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Quorlin...</source>
        <translation>关于 Quorlin(&amp;A)...</translation>
    </message>
    <message>
        <source>Show the page as large as the window is wide, as the window and the page change
Fit Width</source>
        <translation>按窗口宽度显示页面，随窗口和页面的变化而调整
适合宽度</translation>
    </message>
    <message>
        <source>Show the whole page in the window, as the window and the page change
Fit Page</source>
        <translation>在窗口中显示整个页面，随窗口和页面的变化而调整
适合页面</translation>
    </message>
    <message>
        <source>Show the window on the whole screen, or as before (Esc)
Full Screen</source>
        <translation>在整个屏幕上显示窗口，或恢复原样（Esc）
全屏</translation>
    </message>
    <message>
        <source>Open the next TCS file of the folder, in name order
Next File</source>
        <translation>按名称顺序打开文件夹中的下一个 TCS 文件
下一个文件</translation>
    </message>
    <message>
        <source>Open the previous TCS file of the folder, in name order
Previous File</source>
        <translation>按名称顺序打开文件夹中的上一个 TCS 文件
上一个文件</translation>
    </message>
    <message>
        <source>Nex&amp;t File	Ctrl+PgDown</source>
        <translation>下一个文件(&amp;T)	Ctrl+PgDown</translation>
    </message>
    <message>
        <source>Previo&amp;us File	Ctrl+PgUp</source>
        <translation>上一个文件(&amp;U)	Ctrl+PgUp</translation>
    </message>
    <message>
        <source>F&amp;ull Screen	F11</source>
        <translation>全屏(&amp;U)	F11</translation>
    </message>
    <message>
        <source>Fit &amp;Width</source>
        <translation>适合宽度(&amp;W)</translation>
    </message>
    <message>
        <source>Fit &amp;Page</source>
        <translation>适合页面(&amp;P)</translation>
    </message>
    <message>
        <source>List every key of the program
Keyboard Shortcuts</source>
        <translation>列出程序的所有按键
键盘快捷键</translation>
    </message>
    <message>
        <source>List what is wrong in the file shown, and where
Problems</source>
        <translation>列出显示的文件中的问题及其位置
问题</translation>
    </message>
    <message>
        <source>Show only the samples dropped, flagged, changed, differing, damaged or passing a filter
Show</source>
        <translation>只显示已删除、已标记、已更改、不一致、已损坏或通过筛选的样本
显示</translation>
    </message>
    <message>
        <source>Redo the action undone last
Redo</source>
        <translation>重做最近撤销的操作
重做</translation>
    </message>
    <message>
        <source>Drop the sample selected from the data set, or take the drop back
Drop</source>
        <translation>从数据集中删除所选样本，或取消删除
删除</translation>
    </message>
    <message>
        <source>Flag the sample selected for a check, or take the flag back
Flag</source>
        <translation>标记所选样本待检查，或取消标记
标记</translation>
    </message>
    <message>
        <source>Correct the label of the sample selected
Relabel</source>
        <translation>更正所选样本的标签
改标签</translation>
    </message>
    <message>
        <source>Correct the ground-truth lines of the sample selected
Edit Lines</source>
        <translation>更正所选样本的真值线
编辑线</translation>
    </message>
    <message>
        <source>Show a model&apos;s predictions beside the labels, or review the samples a changes file flags
Open Predictions</source>
        <translation>在标签旁显示模型的预测，或审阅更改文件标记的样本
打开预测</translation>
    </message>
    <message>
        <source>Go to the next sample whose prediction differs, or that is flagged
Next Differing</source>
        <translation>转到下一个与预测不一致或被标记的样本
下一个不一致</translation>
    </message>
    <message>
        <source>Go to the previous sample whose prediction differs, or that is flagged
Previous Differing</source>
        <translation>转到上一个与预测不一致或被标记的样本
上一个不一致</translation>
    </message>
    <message>
        <source>Show as many samples as fit in the window, or pages of five again
Grid</source>
        <translation>显示窗口中能容纳的全部样本，或恢复为每页五个
网格</translation>
    </message>
    <message>
        <source>Open Predi&amp;ctions...</source>
        <translation>打开预测(&amp;C)...</translation>
    </message>
    <message>
        <source>&amp;Redo	Ctrl+Y</source>
        <translation>重做(&amp;R)	Ctrl+Y</translation>
    </message>
    <message>
        <source>&amp;Drop Sample	Del</source>
        <translation>删除样本(&amp;D)	Del</translation>
    </message>
    <message>
        <source>Flag for C&amp;heck	Ctrl+M</source>
        <translation>标记待检查(&amp;H)	Ctrl+M</translation>
    </message>
    <message>
        <source>Re&amp;label...	F2</source>
        <translation>改标签(&amp;L)...	F2</translation>
    </message>
    <message>
        <source>Edit L&amp;ines...	Ctrl+L</source>
        <translation>编辑线(&amp;I)...	Ctrl+L</translation>
    </message>
    <message>
        <source>Next Differin&amp;g	F8</source>
        <translation>下一个不一致(&amp;G)	F8</translation>
    </message>
    <message>
        <source>Previous Diff&amp;ering	Shift+F8</source>
        <translation>上一个不一致(&amp;E)	Shift+F8</translation>
    </message>
    <message>
        <source>G&amp;rid	Ctrl+Shift+G</source>
        <translation>网格(&amp;R)	Ctrl+Shift+G</translation>
    </message>
    <message>
        <source>S&amp;how...</source>
        <translation>显示(&amp;H)...</translation>
    </message>
    <message>
        <source>Pro&amp;blems...</source>
        <translation>问题(&amp;B)...</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts...	F1</source>
        <translation>键盘快捷键(&amp;K)...	F1</translation>
    </message>
    <message>
        <source>Edit the ground-truth lines of the sample selected where it is drawn, or stop (Esc)
Edit Lines in Place</source>
        <translation>在所选样本绘制之处编辑其真值线，或停止（Esc）
就地编辑线</translation>
    </message>
    <message>
        <source>Edit Lines in Pl&amp;ace	Ctrl+Shift+L</source>
        <translation>就地编辑线(&amp;A)	Ctrl+Shift+L</translation>
    </message>
</context>
<context>
    <name>RenderAllPages</name>
    <message>
        <source>%1 holds no samples; nothing written</source>
        <translation>%1 中没有样本；未写入任何文件</translation>
    </message>
    <message>
        <source>interrupted; %1 was not written</source>
        <translation>已中断；未写入 %1</translation>
    </message>
    <message>
        <source>%1 exists and is not a folder; several files are rendered into a folder</source>
        <translation>%1 已存在，但不是目录；多个文件须绘制到一个目录中</translation>
    </message>
</context>
<context>
    <name>RenderCommand</name>
    <message>
        <source>%1: page %2 holds no samples (the file has %3 page(s)); nothing written</source>
        <translation>%1：第 %2 页中没有样本（该文件共 %3 页）；未写入任何文件</translation>
    </message>
    <message>
        <source>page %1 is too large to draw: %2 x %3</source>
        <translation>第 %1 页太大，无法绘制：%2 × %3</translation>
    </message>
    <message>
        <source>tcstool render FILE K -o OUT.png | tcstool render FILE --all -o OUT.pdf | tcstool render FILES... --all -o DIR</source>
        <translation>tcstool render 文件 K -o 输出.png | tcstool render 文件 --all -o 输出.pdf | tcstool render 文件... --all -o 目录</translation>
    </message>
    <message>
        <source>Draw page K (counted from 1) of a TCS file as the viewer shows it, into a PNG image
of the page&apos;s drawn extent; or, with --all, every page into a PDF file, one sheet a
page, each under its title. With --all, several files or a folder (every .tcs file in
it) go into the folder DIR, one PDF file each, named after the file (made unique when
two files share a name); a file that cannot be read is named and passed over.</source>
        <translation>按查看器的显示方式将 TCS 文件的第 K 页（从 1 起计）绘制成 PNG 图像，图像大小即该页
的绘制范围；或者使用 --all，将每一页绘制到一个 PDF 文件中，每页一张，标题在上方。
使用 --all 时，多个文件或一个目录（其中的每个 .tcs 文件）绘制到 -o 所指的目录中，
每个文件一个 PDF 文件，以该文件命名（两个文件同名时名称会加以区分）；无法读取的
文件会被指出并跳过。</translation>
    </message>
    <message>
        <source>The file to write (the folder, for several files).</source>
        <translation>要写入的文件（多个文件时为目录）。</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Every page, into a PDF file.</source>
        <translation>将每一页绘制到一个 PDF 文件中。</translation>
    </message>
    <message>
        <source>With --all: threads that draw pages (default: one a core).</source>
        <translation>与 --all 一起使用：绘制页面的线程数（默认：每个处理器核心一个）。</translation>
    </message>
    <message>
        <source>With --all: take the .tcs files of sub-folders too.</source>
        <translation>与 --all 一起使用：也读取子目录中的 .tcs 文件。</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>The TCS file (with --all: files and folders).</source>
        <translation>TCS 文件（使用 --all 时：文件和目录）。</translation>
    </message>
    <message>
        <source>The page number, from 1 (not with --all).</source>
        <translation>页码，从 1 起（不与 --all 一起使用）。</translation>
    </message>
</context>
<context>
    <name>SalvageCommand</name>
    <message>
        <source>tcstool salvage FILE -o OUT.tcs</source>
        <translation>tcstool salvage 文件 -o 输出.tcs</translation>
    </message>
    <message>
        <source>Copy the records of a damaged TCS file into a new one, going past damage that ends the
readable part of the file (cat stops there): after damage, the next place where a sound
record that is not empty is followed by at least %1 more (or by the end of the file) is where
reading goes on. Every byte range passed over is named; each record copied is a record of
the file, byte for byte.
Exit status: 0 nothing was passed over, 1 byte ranges were passed over, 2 usage error or a
file that cannot be read or written (nothing is written).</source>
        <translation>将损坏的 TCS 文件的记录复制到一个新文件中，越过使文件可读部分结束的损坏（cat 在那里停止）：损坏之后，
从下一个位置继续读取，该处的完好非空记录之后至少还有 %1 条这样的记录（或随后就是文件末尾）。每个被越过的
字节范围都会列出；复制的每条记录都是文件中的记录，逐字节不变。
退出状态：0 没有越过任何字节，1 越过了字节范围，2 用法错误或有文件无法读取或写入（什么也不写）。</translation>
    </message>
    <message>
        <source>The damaged TCS file.</source>
        <translation>损坏的 TCS 文件。</translation>
    </message>
    <message>
        <source>The TCS file to write.</source>
        <translation>要写入的 TCS 文件。</translation>
    </message>
    <message>
        <source>%1: bytes %2 to %3 (%4 bytes) passed over</source>
        <translation>%1：越过了字节 %2 至 %3（%4 字节）</translation>
    </message>
    <message>
        <source>%1: %2 record(s), %3 of them after damage
</source>
        <translation>%1：%2 条记录，其中 %3 条在损坏之后
</translation>
    </message>
</context>
<context>
    <name>SampleDetails</name>
    <message>
        <source>Record %1, at byte %2: %3 × %4 pixels, %5 line, label “%6”</source>
        <translation>记录 %1（字节 %2 处）：%3 × %4 像素，%5 条真值线，标签“%6”</translation>
    </message>
    <message>
        <source>Record %1, at byte %2: %3 × %4 pixels, %5 lines, label “%6”</source>
        <translation>记录 %1（字节 %2 处）：%3 × %4 像素，%5 条真值线，标签“%6”</translation>
    </message>
</context>
<context>
    <name>SampleExporter</name>
    <message>
        <source>cannot write %1: the PNG encoder failed</source>
        <translation>无法写入 %1：PNG 编码失败</translation>
    </message>
</context>
<context>
    <name>SampleFilter</name>
    <message>
        <source>--%1 takes MIN..MAX, MIN.., ..MAX or N, whole numbers from 0: %2</source>
        <translation>--%1 的取值为 最小..最大、最小..、..最大 或 N，均为从 0 起的整数：%2</translation>
    </message>
    <message>
        <source>--records takes A-B, A-, -B or A, record numbers from 1: %1</source>
        <translation>--records 的取值为 A-B、A-、-B 或 A，均为从 1 起的记录号：%1</translation>
    </message>
    <message>
        <source>--label-matches: %1 at character %2 of %3</source>
        <translation>--label-matches：%3 的第 %2 个字符处%1</translation>
    </message>
    <message>
        <source>--label-matches %1: the pattern is more than the regular expression engine can match against the label of record %2 (%3); write it another way</source>
        <translation>--label-matches %1：正则表达式引擎无法完成该模式与记录 %2 的标签（%3）的匹配；请换一种写法</translation>
    </message>
</context>
<context>
    <name>SelectCommand</name>
    <message>
        <source>Copy the sound records of TCS files that pass every filter given into one new TCS file, in
order, each byte for byte as it stands. Ranges are MIN..MAX with either end left out
(&quot;..64&quot;, &quot;20..&quot;) or one number. Damaged records are never copied; they are named.
For example, the samples of 2 to 4 characters holding a digit:
  tcstool select data/ -o digits.tcs --label-has 0123456789 --label-length 2..4
Exit status: 0 all sound, 1 damaged records were left out, 2 usage error or a file that
cannot be read or written (nothing is written).</source>
        <translation>将 TCS 文件中通过所有给定筛选条件的完好记录按顺序复制到一个新的 TCS 文件中，每条记录逐字节保持
原样。范围写作 最小..最大，可省略任一端（&quot;..64&quot;、&quot;20..&quot;），也可以是一个数。损坏的记录从不复制，
只被列出。例如，含有数字、长 2 到 4 个字符的样本：
  tcstool select data/ -o digits.tcs --label-has 0123456789 --label-length 2..4
退出状态：0 全部完好，1 略去了损坏的记录，2 用法错误或有文件无法读取或写入（什么也不写）。</translation>
    </message>
    <message>
        <source>The TCS file to write.</source>
        <translation>要写入的 TCS 文件。</translation>
    </message>
    <message>
        <source>Labels holding any of these characters (ASCII stands for its full-width form).</source>
        <translation>标签含有其中任一字符（ASCII 字符代表其全角形式）。</translation>
    </message>
    <message>
        <source>Image widths, in pixels.</source>
        <translation>图像宽度，以像素计。</translation>
    </message>
    <message>
        <source>Image heights, in pixels.</source>
        <translation>图像高度，以像素计。</translation>
    </message>
    <message>
        <source>Numbers of ground-truth lines.</source>
        <translation>真值线段的条数。</translation>
    </message>
    <message>
        <source>Label lengths, in characters.</source>
        <translation>标签长度，以字符计。</translation>
    </message>
    <message>
        <source>Copy sound records only (always so: a damaged record cannot be copied as it stands).</source>
        <translation>只复制完好的记录（总是如此：损坏的记录无法按原样复制）。</translation>
    </message>
    <message>
        <source>%1: kept %2 of %3 sample(s)
</source>
        <translation>%1：保留了 %3 个样本中的 %2 个
</translation>
    </message>
    <message>
        <source>Labels in which the pattern is found; ASCII in it finds full-width forms too ([0-9] finds ０), and so do \d, \w and the like.</source>
        <translation>找到该模式的标签；模式中的 ASCII 也匹配全角形式（[0-9] 匹配 ０），\d、\w 等也是如此。</translation>
    </message>
    <message>
        <source>--label-has and --label-matches take ASCII for itself only, not for the full-width forms that labels show.</source>
        <translation>--label-has 和 --label-matches 中的 ASCII 只代表它自己，不代表标签显示的全角形式。</translation>
    </message>
    <message>
        <source>tcstool select FILES... -o OUT.tcs [--records A-B,...] [--records-from FILE] [--exclude-from FILE]
       [--label-has CHARS] [--label-matches REGEX]
       [--width MIN..MAX] [--height MIN..MAX] [--lines MIN..MAX] [--label-length MIN..MAX]
       [--strict-width] [--sound-only] [--no-sources] [--checksums] [--header FILE] [--recursive]</source>
        <translation>tcstool select 文件... -o 输出.tcs [--records A-B,...] [--records-from 文件] [--exclude-from 文件]
       [--label-has 字符] [--label-matches 正则表达式]
       [--width 最小..最大] [--height 最小..最大] [--lines 最小..最大] [--label-length 最小..最大]
       [--strict-width] [--sound-only] [--no-sources] [--checksums] [--header 文件] [--recursive]</translation>
    </message>
    <message>
        <source>Record numbers within each file, from 1, as A-B, A-, -B or A; several separated by commas (or --records again).</source>
        <translation>每个文件内的记录号，从 1 起，写作 A-B、A-、-B 或 A；多个范围用逗号分隔（或再次给出 --records）。</translation>
    </message>
    <message>
        <source>Only the records a file names: record numbers and ranges A-B one a line (within each file), or a changes or sources file (the records of the files it names).</source>
        <translation>只取文件列出的记录：每行一个记录号或范围 A-B（在每个文件内），或者修改文件或来源文件（其列出的文件的记录）。</translation>
    </message>
    <message>
        <source>None of the records a file names (as --records-from reads it).</source>
        <translation>不取文件列出的任何记录（按 --records-from 的方式读取）。</translation>
    </message>
</context>
<context>
    <name>ServeCommand</name>
    <message>
        <source>Serve a page for looking at a data set in a browser, and a JSON interface, over HTTP on
this machine&apos;s loopback address (127.0.0.1 and ::1). The first line printed is the address
to open, with a token that every request needs; the second the ssh command that brings the
port to another machine. Serves until Ctrl+C (or SIGTERM).</source>
        <translation>在本机的回环地址（127.0.0.1 和 ::1）上通过 HTTP 提供一个在浏览器中查看数据集的网页和一个 JSON 接口。
打印的第一行是要打开的地址，带有每个请求都需要的令牌；第二行是把端口带到另一台机器的 ssh 命令。
一直提供服务，直到 Ctrl+C（或 SIGTERM）。</translation>
    </message>
    <message>
        <source>The port to listen on (0: one the system picks; 8765 by default).</source>
        <translation>监听的端口（0：由系统选择；默认 8765）。</translation>
    </message>
    <message>
        <source>The address to listen on; other than loopback only with --allow-remote.</source>
        <translation>监听的地址；回环以外的地址须同时给出 --allow-remote。</translation>
    </message>
    <message>
        <source>Allow --host to name an address that other machines reach (not encrypted).</source>
        <translation>允许 --host 指定其他机器可以访问的地址（不加密）。</translation>
    </message>
    <message>
        <source>The changes file curation appends to.</source>
        <translation>整理时追加修改的修改文件。</translation>
    </message>
    <message>
        <source>The author the changes name (the login name by default).</source>
        <translation>修改中记录的作者（默认为登录名）。</translation>
    </message>
    <message>
        <source>--port: a port number from 0 to 65535</source>
        <translation>--port：0 到 65535 的端口号</translation>
    </message>
    <message>
        <source>--host %1 is not a loopback address: other machines could reach the server; give --allow-remote as well to allow that</source>
        <translation>--host %1 不是回环地址：其他机器可能访问到服务器；如要允许，请同时给出 --allow-remote</translation>
    </message>
    <message>
        <source>warning: serving on %1, which other machines may reach: the traffic, the token included, is not encrypted</source>
        <translation>警告：在 %1 上提供服务，其他机器可能访问到它：通信（包括令牌）未加密</translation>
    </message>
    <message>
        <source>no TCS files to serve</source>
        <translation>没有可提供的 TCS 文件</translation>
    </message>
    <message>
        <source>tcstool serve FILES... [--port N] [--host ADDR [--allow-remote]] [--changes C.jsonl]
       [--predictions P.jsonl] [--author NAME] [--recursive]</source>
        <translation>tcstool serve 文件... [--port N] [--host 地址 [--allow-remote]] [--changes C.jsonl]
       [--predictions P.jsonl] [--author 名字] [--recursive]</translation>
    </message>
    <message>
        <source>A model&apos;s predictions to show beside the labels, as tcstool eval takes them.</source>
        <translation>在标签旁显示的模型预测，格式与 tcstool eval 所用的相同。</translation>
    </message>
</context>
<context>
    <name>SinkExport</name>
    <message>
        <source>%1: changed while it was exported</source>
        <translation>%1：在导出过程中被更改</translation>
    </message>
    <message>
        <source>interrupted; nothing is written to %1</source>
        <translation>已中断；没有写入 %1 的任何内容</translation>
    </message>
    <message>
        <source>left out %1 sample(s) without pixels: they have no image</source>
        <translation>略过了 %1 个没有像素的样本：它们没有图像</translation>
    </message>
</context>
<context>
    <name>SoundRecords</name>
    <message>
        <source>%1 has no usable TCS header; give one with --header FILE</source>
        <translation>%1 没有可用的 TCS 文件头；请用 --header 文件 指定一个</translation>
    </message>
    <message>
        <source>%1 changed while it was copied; nothing is written</source>
        <translation>%1 在复制期间被改动；未写入任何文件</translation>
    </message>
    <message>
        <source>%1, given with --header, has no usable TCS header</source>
        <translation>用 --header 指定的 %1 没有可用的 TCS 文件头</translation>
    </message>
    <message>
        <source>; remove it, or give --no-sources</source>
        <translation>；请删除它，或给出 --no-sources</translation>
    </message>
</context>
<context>
    <name>SplitCommand</name>
    <message>
        <source>tcstool split FILES... -o DIR --parts NAME=SHARE,... [--seed N] [--by-file] [--header FILE] [--recursive]</source>
        <translation>tcstool split 文件... -o 目录 --parts 名称=份额,... [--seed N] [--by-file] [--header 文件] [--recursive]</translation>
    </message>
    <message>
        <source>Put every sound record of TCS files into exactly one part, DIR/NAME.tcs for each part, by a
random draw: a part&apos;s chance is its share of the shares&apos; sum. The same seed gives the same
split on any machine. Records keep their order inside a part, each copied byte for byte;
damaged records are left out and named. With --by-file each input file goes whole into
one part (a fair test set holds writers the model never saw). For example
  tcstool split data/ -o parts --parts train=0.8,val=0.1,test=0.1 --seed 7
Exit status: 0 all sound, 1 damaged records were left out, 2 usage error or a file that
cannot be read or written (no part is written).</source>
        <translation>通过随机抽取，将 TCS 文件的每条完好记录放入恰好一个部分，每个部分一个 目录/名称.tcs：一个部分的
机会是其份额占份额总和的比例。相同的种子在任何机器上给出相同的拆分。记录在部分内保持原有顺序，
每条逐字节复制；损坏的记录被略去并列出。使用 --by-file 时，每个输入文件整个放入一个部分（公平的
测试集只含模型从未见过的书写者）。例如
  tcstool split data/ -o parts --parts train=0.8,val=0.1,test=0.1 --seed 7
退出状态：0 全部完好，1 略去了损坏的记录，2 用法错误或有文件无法读取或写入（不写任何部分）。</translation>
    </message>
    <message>
        <source>The folder to write the parts into (made when missing).</source>
        <translation>写入各部分的目录（不存在时创建）。</translation>
    </message>
    <message>
        <source>The parts and their shares, as train=0.9,val=0.1.</source>
        <translation>各部分及其份额，如 train=0.9,val=0.1。</translation>
    </message>
    <message>
        <source>Seed of the random draw (default 0).</source>
        <translation>随机抽取的种子（默认 0）。</translation>
    </message>
    <message>
        <source>Keep each input file whole in one part.</source>
        <translation>每个输入文件整个放入一个部分。</translation>
    </message>
    <message>
        <source>--parts is missing</source>
        <translation>缺少 --parts</translation>
    </message>
    <message>
        <source>--seed takes a whole number from 0: %1</source>
        <translation>--seed 的取值为从 0 起的整数：%1</translation>
    </message>
    <message>
        <source>%1: %2 sample(s)
</source>
        <translation>%1：%2 个样本
</translation>
    </message>
</context>
<context>
    <name>SplitParts</name>
    <message>
        <source>--parts takes NAME=SHARE,... with names of letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;: %1</source>
        <translation>--parts 的取值为 名称=份额,...，名称由字母、数字、&apos;-&apos;、&apos;_&apos; 和 &apos;.&apos; 组成：%1</translation>
    </message>
    <message>
        <source>the share of part %1 is not a number above 0: %2</source>
        <translation>部分 %1 的份额不是大于 0 的数：%2</translation>
    </message>
    <message>
        <source>part %1 is named twice</source>
        <translation>部分 %1 被指定了两次</translation>
    </message>
</context>
<context>
    <name>StatsCommand</name>
    <message>
        <source>tcstool stats FILES... [--json] [--plot OUT.png|OUT.svg] [--recursive] [--jobs N]</source>
        <translation>tcstool stats 文件... [--json] [--plot 输出.png|输出.svg] [--recursive] [--jobs N]</translation>
    </message>
    <message>
        <source>What a data set holds: samples, pages and files; the distributions of width, height, line
count and label length (smallest, 5th, 25th, 50th, 75th and 95th percentile, largest); the
label characters with their counts (the 20 most frequent here, all of them in JSON), how
many are distinct and how many of those are in GB 2312 level 1 and level 2; every problem.
A folder stands for every .tcs file in it. Each file is read once, without its pixels.
Exit status: 0 all files sound, 1 problems found, 2 usage error or a file not readable.</source>
        <translation>数据集的内容：样本、页和文件的数量；宽度、高度、真值线数和标签长度的分布（最小值，
第 5、25、50、75、95 百分位数，最大值）；标签中的字符及其出现次数（此处列出最常见的
20 个，JSON 中列出全部），不同字符的个数，以及其中 GB 2312 一级汉字和二级汉字各有
多少；所有问题。
目录代表其中的每个 .tcs 文件。每个文件只读取一次，不读取像素。
退出状态：0 所有文件正常，1 发现问题，2 用法错误或有文件无法读取。</translation>
    </message>
    <message>
        <source>Also draw the figures, 1600 x 1000, into a PNG or SVG file.</source>
        <translation>同时将这些数据绘制成 1600 × 1000 的图表，写入 PNG 或 SVG 文件。</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Files read at the same time (default: one a core).</source>
        <translation>同时读取的文件数（默认：每个处理器核心一个）。</translation>
    </message>
    <message>
        <source>--plot writes a .png or .svg file: %1</source>
        <translation>--plot 只能写入 .png 或 .svg 文件：%1</translation>
    </message>
    <message>
        <source>cannot write %1: the plot could not be drawn</source>
        <translation>无法写入 %1：无法绘制图表</translation>
    </message>
</context>
<context>
    <name>TarShardSink</name>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>ThumbnailCommand</name>
    <message>
        <source>tcstool thumbnail FILE [-s SIZE] -o OUT.png</source>
        <translation>tcstool thumbnail 文件 [-s 尺寸] -o 输出.png</translation>
    </message>
    <message>
        <source>Draw the first page of a TCS file small, as file managers show it: the samples&apos;
gray images one under another with their ground-truth lines, scaled down onto a
white SIZE x SIZE square, as a PNG image. Reads only the first page.</source>
        <translation>按文件管理器的显示方式绘制 TCS 文件第一页的缩略图：各样本的灰度图像自上而下排列，
带有真值线，一起缩小到“尺寸 × 尺寸”的白色正方形中，保存为 PNG 图像。只读取第一页。</translation>
    </message>
    <message>
        <source>The width and height of the thumbnail in pixels, 1 to %1 (default %2).</source>
        <translation>缩略图的宽度和高度（像素），1 至 %1（默认为 %2）。</translation>
    </message>
    <message>
        <source>SIZE</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>The PNG file to write.</source>
        <translation>要写入的 PNG 文件。</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>The TCS file.</source>
        <translation>TCS 文件。</translation>
    </message>
    <message>
        <source>the size must be a whole number from 1 to %1: %2</source>
        <translation>尺寸必须是 1 至 %1 之间的整数：%2</translation>
    </message>
    <message>
        <source>%1 holds no samples; no thumbnail written</source>
        <translation>%1 中没有样本；未写入缩略图</translation>
    </message>
</context>
<context>
    <name>ToolCommon</name>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>未知选项“%1”。</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>未知选项：%1。</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>“%1”后缺少值。</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>“%1”后不应有值。</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>参数：</translation>
    </message>
    <message>
        <source>usage: %1</source>
        <extracomment>Ends a usage error, and begins a command&apos;s help; %1 is the command&apos;s usage.</extracomment>
        <translation>用法：%1</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>显示此帮助。</translation>
    </message>
    <message>
        <source>expected 1 or more argument(s), got %1</source>
        <translation>需要至少 1 个参数，实际为 %1 个</translation>
    </message>
    <message>
        <source>expected %1 argument(s), got %2</source>
        <translation>需要 %1 个参数，实际为 %2 个</translation>
    </message>
    <message>
        <source>%1: header: %2</source>
        <translation>%1：文件头：%2</translation>
    </message>
    <message>
        <source>%1: at byte %2: %3</source>
        <translation>%1：字节 %2 处：%3</translation>
    </message>
    <message>
        <source>%1: record %2 (offset %3): %4</source>
        <translation>%1：记录 %2（偏移量 %3）：%4</translation>
    </message>
    <message>
        <source>Take the .tcs files of sub-folders too.</source>
        <translation>也读取子目录中的 .tcs 文件。</translation>
    </message>
    <message>
        <source>Print one JSON object.</source>
        <translation>输出一个 JSON 对象。</translation>
    </message>
    <message>
        <source>FILES</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>TCS files and folders.</source>
        <translation>TCS 文件和目录。</translation>
    </message>
    <message>
        <source>FILES...</source>
        <translation>文件...</translation>
    </message>
    <message>
        <source>the output is missing or empty: -o %1</source>
        <translation>缺少输出位置，或其名称为空：-o %1</translation>
    </message>
    <message>
        <source>--%1 takes a whole number from 1: %2</source>
        <translation>--%1 需要一个不小于 1 的整数：%2</translation>
    </message>
    <message>
        <source>--to %1 is before --from %2</source>
        <translation>--to %1 小于 --from %2</translation>
    </message>
    <message>
        <source>the page number must be a whole number from 1: %1</source>
        <translation>页码必须是不小于 1 的整数：%1</translation>
    </message>
    <message>
        <source>--%1 takes UTF-8 text: %2</source>
        <translation>--%1 只接受 UTF-8 文本：%2</translation>
    </message>
</context>
<context>
    <name>VerifyCommand</name>
    <message>
        <source>tcstool verify FILE</source>
        <translation>tcstool verify 文件</translation>
    </message>
    <message>
        <source>Read a TCS file against its sources file (FILE.sources.jsonl, which cat, split, select and
apply write) and name every record whose bytes are not those its sources line gives (its
sha256, with --checksums) or those of the record it was copied from, and every record whose
source is gone.
Exit status: 0 every record as it should be, 1 a record differs, its source is gone or the
file has problems, 2 usage error or a file that cannot be read.</source>
        <translation>对照来源文件（cat、split、select 和 apply 写出的 文件.sources.jsonl）读取 TCS 文件，列出字节与来源行
所给的（使用 --checksums 时为其 sha256）或与其复制来源的记录不同的每条记录，以及来源已不存在的每条记录。
退出状态：0 每条记录都正确，1 有记录不同、来源已不存在或文件存在问题，2 用法错误或有文件无法读取。</translation>
    </message>
    <message>
        <source>The TCS file to verify.</source>
        <translation>要校验的 TCS 文件。</translation>
    </message>
    <message>
        <source>%1: %2 record(s) checked against %3: %4 finding(s)
</source>
        <translation>%1：对照 %3 检查了 %2 条记录：发现 %4 处问题
</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>usage: quorlin [--] [FILE.tcs]
       quorlin FILE.tcs --predictions P.jsonl     a model&apos;s predictions beside the labels
       quorlin /p FILE.tcs                        print its first page, then end
       quorlin /pt FILE.tcs PRINTER DRIVER PORT   the same on the named printer
       quorlin /Unregister                        remove Quorlin&apos;s settings
       quorlin -h | --help | --version

Shows the samples of a TCS file five to a page. Page Down and Page Up turn pages.
A switch is &apos;/&apos; or &apos;-&apos; followed by a word the command line knows; any other argument
that begins with &apos;-&apos; is ignored; after --, no argument is a switch.
</source>
        <translation>用法：quorlin [--] [文件.tcs]
      quorlin 文件.tcs --predictions P.jsonl      在标签旁显示模型的预测
      quorlin /p 文件.tcs                         打印它的第一页，然后结束
      quorlin /pt 文件.tcs 打印机 驱动程序 端口   同上，在指定的打印机上打印
      quorlin /Unregister                         删除 Quorlin 的设置
      quorlin -h | --help | --version

按每页五个显示 TCS 文件中的样本。按 Page Down 和 Page Up 翻页。
开关是“/”或“-”后跟命令行认识的单词；以“-”开头的其他参数被忽略；
-- 之后的参数都不是开关。
</translation>
    </message>
</context>
<context>
    <name>tcstool</name>
    <message>
        <source>cannot write %1</source>
        <translation>无法写入 %1</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>无法读取 %1</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;
</source>
        <translation>未知命令“%1”
</translation>
    </message>
    <message>
        <source>  page FILE K [--json]       the samples of page K (from 1), as the viewer shows them
</source>
        <translation>  page 文件 K [--json]       第 K 页（从 1 起）的样本，与查看器显示的相同
</translation>
    </message>
    <message>
        <source>  info FILES... [--json]     records, pages, image sizes and problems of whole files
</source>
        <translation>  info 文件... [--json]      整个文件的记录、页、图像尺寸和问题
</translation>
    </message>
    <message>
        <source>  render FILE K -o OUT.png   page K drawn as the viewer draws it, as a PNG image
  render FILES... --all -o OUT.pdf|DIR
                             every page into a PDF file, a sheet a page
</source>
        <translation>  render 文件 K -o 输出.png  按查看器的画法绘制第 K 页，保存为 PNG 图像
  render 文件... --all -o 输出.pdf|目录
                             将每一页绘制到 PDF 文件中，每页一张
</translation>
    </message>
    <message>
        <source>  export FILES... -o DIR     every sample as a PNG, with samples.jsonl describing them
</source>
        <translation>  export 文件... -o 目录     将每个样本导出为 PNG，并用 samples.jsonl 加以描述
</translation>
    </message>
    <message>
        <source>  stats FILES... [--json] [--plot OUT.png|OUT.svg]
                             sizes, label characters and problems of a whole data set
</source>
        <translation>  stats 文件... [--json] [--plot 输出.png|输出.svg]
                             整个数据集的尺寸、标签字符和问题
</translation>
    </message>
    <message>
        <source>  thumbnail FILE -s SIZE -o OUT.png   the first page, small, as file managers show it
</source>
        <translation>  thumbnail 文件 -s 尺寸 -o 输出.png   第一页的缩略图，与文件管理器显示的相同
</translation>
    </message>
    <message>
        <source>  cat FILES... -o OUT.tcs    the sound records of several files in one (saves a damaged file)
</source>
        <translation>  cat 文件... -o 输出.tcs    将多个文件的完好记录合为一个（可挽救损坏的文件）
</translation>
    </message>
    <message>
        <source>  split FILES... -o DIR --parts train=0.9,val=0.1
                             every sound record into one part, by a seeded random draw
</source>
        <translation>  split 文件... -o 目录 --parts train=0.9,val=0.1
                             通过带种子的随机抽取，将每条完好记录放入一个部分
</translation>
    </message>
    <message>
        <source>  select FILES... -o OUT.tcs [FILTERS]
                             the sound records whose label, size or lines pass the filters
</source>
        <translation>  select 文件... -o 输出.tcs [筛选条件]
                             标签、尺寸或线段通过筛选条件的完好记录
</translation>
    </message>
    <message>
        <source>usage: tcstool COMMAND [OPTIONS] ...

Commands:
</source>
        <translation>用法：tcstool 命令 [选项] ...

命令：
</translation>
    </message>
    <message>
        <source>
FILES are TCS files and folders; a folder stands for the .tcs files in it.
tcstool COMMAND --help shows a command&apos;s options.
Exit status: 0 success, 1 a file has problems, 2 usage error or a file that cannot be
read or written.
</source>
        <translation>
“文件”是 TCS 文件和目录；目录代表其中的 .tcs 文件。
tcstool 命令 --help 显示该命令的选项。
退出状态：0 成功，1 有文件存在问题，2 用法错误或有文件无法读取或写入。
</translation>
    </message>
    <message>
        <source>  eval FILES... --predictions P.jsonl [--json] [--worst N -o W.jsonl]
                             a model&apos;s predictions judged against the labels: AR, CR, CER
</source>
        <translation>  eval 文件... --predictions P.jsonl [--json] [--worst N -o W.jsonl]
                             用标签评判模型的预测：AR、CR、CER
</translation>
    </message>
    <message>
        <source>  apply FILES... --changes C.jsonl -o OUT.tcs
                             a new file with the changes of a changes file made
</source>
        <translation>  apply 文件... --changes 修改.jsonl -o 输出.tcs
                             按修改文件中的修改写出一个新文件
</translation>
    </message>
    <message>
        <source>  diff A.tcs B.tcs -o C.jsonl   the changes that make B from A
</source>
        <translation>  diff A.tcs B.tcs -o 修改.jsonl   由 A 得到 B 的修改
</translation>
    </message>
    <message>
        <source>  verify FILE                a TCS file checked against its sources file
</source>
        <translation>  verify 文件                对照来源文件校验 TCS 文件
</translation>
    </message>
    <message>
        <source>  salvage FILE -o OUT.tcs    the records of a damaged file, past damage that ends it
</source>
        <translation>  salvage 文件 -o 输出.tcs   越过使文件结束的损坏，取出损坏文件的记录
</translation>
    </message>
    <message>
        <source>  serve FILES... [--port N]  a page for looking at the data set in a browser, over HTTP
</source>
        <translation>  serve 文件... [--port N]   通过 HTTP 提供在浏览器中查看数据集的网页
</translation>
    </message>
    <message>
        <source>cannot find the program of the drawing commands: /proc/self/exe: %1</source>
        <translation>找不到绘制命令的程序：/proc/self/exe：%1</translation>
    </message>
    <message>
        <source>cannot run the program of the drawing commands, %1: %2</source>
        <translation>无法运行绘制命令的程序 %1：%2</translation>
    </message>
</context>
</TS>
