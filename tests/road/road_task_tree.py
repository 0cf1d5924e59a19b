"""The task tree: a task and its sub-task made from the Tasks page, the sub-task indented under its task, folded
and unfolded from the keyboard, still unfolded after a visit to another page, and completed by its check box in
the tree."""

import os
import unittest

from desktop import Desktop, extents, showing, table_rows, wait_until


class TaskTree(unittest.TestCase):
    def new_task(self, d, main, subject, command):
        command()
        editor = d.window(name="Untitled - Task")
        d.click(d.find(editor, "text", "Subject:"))
        d.type(subject)
        d.click(d.find(editor, "push button", "Save and Close"))
        d.gone(editor)

    def test_a_task_with_a_sub_task_expanded_and_completed_from_the_tree(self):
        with Desktop(os.environ["TARVIN_PROGRAM"]) as d:
            d.start_program()
            main = d.window(contains="TarvinCalendar")
            d.click(d.find(main, "check box", "Tasks"))
            self.new_task(d, main, "Plan the trip", lambda: d.click(d.find(main, "push button", "New Task")))
            tree = wait_until("the task tree", lambda: next(
                (t for t in d.find_all(main, "tree") if extents(t).width > 400), None))
            d.click(d.find(tree, "table cell", "Plan the trip"))

            def new_subtask():
                d.click(d.find(main, "menu item", "Actions"))
                d.click(d.find(main, "menu item", "New Subtask"))
            self.new_task(d, main, "Book the train", new_subtask)

            def row(subject):
                return next((r for r in table_rows(tree) if r.get("Subject") == subject), None)

            parent = d.find(tree, "table cell", "Plan the trip")
            child = d.find(tree, "table cell", "Book the train")
            self.assertGreater(extents(child).x, extents(parent).x, "the sub-task is indented under its task")

            # Folded and unfolded from the keyboard; the key edits nothing.
            d.click(parent)
            d.key("minus")
            wait_until("the task folded", lambda: row("Book the train") is None)
            d.key("plus")
            wait_until("the task unfolded", lambda: row("Book the train") is not None)
            self.assertIsNotNone(row("Plan the trip"), "the key did not become the task's subject")

            # Another page and back: the tree is as the user left it.
            d.click(d.find(main, "check box", "Events"))
            d.click(d.find(main, "check box", "Tasks"))
            wait_until("the sub-task shown again", lambda: row("Book the train") is not None)
            self.assertEqual(len(table_rows(tree)), 2)
            d.find(main, "label", "2 Item(s)")

            # The check box of the sub-task completes it.
            box = extents(d.find(tree, "table cell", "Book the train"))
            d.click(d.find(tree, "table cell", "Book the train"), at=(box.x + 8, box.y + box.height // 2))
            wait_until("the sub-task completed", lambda: row("Book the train")["State"] == "Completed")
            self.assertEqual(row("Plan the trip")["State"], "Not Started")
            self.assertEqual(d.stop_program(), 0)


if __name__ == "__main__":
    unittest.main()
