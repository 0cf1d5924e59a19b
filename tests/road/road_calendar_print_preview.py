"""The week's print preview, printed from the preview to a PDF file: the words on the page are as tall as the
calendar font, and the page turned into a picture is kept among the artifacts."""

import os
import re
import subprocess
import unittest

from desktop import Desktop, wait_until


class CalendarPrintPreview(unittest.TestCase):
    def test_the_week_prints_in_a_readable_size(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            d.click(d.find(main, "check box", "Week"))
            self.assertEqual(d.calendar_view(main).name, "Week Calendar")
            d.menu(main, "File", "Print Preview...")
            preview = d.window("Print Preview")
            d.click(d.find(preview, "push button", "Print"))
            dialog = d.window("Print")
            pdf = os.path.join(d.root, "week.pdf")
            d.type_into(d.find(dialog, "text", "Output file:"), pdf, leave=None)
            d.click(d.find(dialog, "push button", "Print"))
            wait_until("the PDF file", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0)
            d.key("Escape")
            d.gone(preview)

            os.makedirs(d.artifacts, exist_ok=True)
            subprocess.run(["pdftoppm", "-png", "-r", "60", "-singlefile", pdf,
                            os.path.join(d.artifacts, "road-week-print")], check=True)
            words = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True,
                                   text=True).stdout
            heights = [float(y2) - float(y1) for y1, y2, text in
                       re.findall(r'yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]+)<', words)
                       if text.strip(",") in ("Monday", "Tuesday", "Wednesday", "Thursday", "Friday")]
            self.assertTrue(heights, words[:2000])
            # A day header in the calendar font (9 pt by default) measures more than 6 pt; the fault gave 1 or 2.
            self.assertGreater(min(heights), 6.0, heights)
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
