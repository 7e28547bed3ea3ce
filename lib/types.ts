// Records exchanged with the program's commands.

export interface ClipboardItem {
  id: number;
  content: string;
  content_type: string;
  /** First seen, local time "YYYY-MM-DD HH:MM:SS". */
  created_at: string;
  /** Last seen, same form. */
  updated_at: string;
}

/** The history query filter as the page sends it; absent members impose no condition. */
export interface ClipboardFilter {
  start_date?: string;
  end_date?: string;
  search_query?: string;
}

export interface DateRange {
  from: Date | undefined;
  to?: Date | undefined;
}
